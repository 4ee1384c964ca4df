// The ship's instruments at the real window: the scenario simulator's sentences reach the
// window through a real source (a recording, a plain NMEA 0183 log and a recording of a
// Signal K session replayed as fast as possible; UDP datagrams on loopback), the legs formed are entered into the table and
// calculated, and the table equals the same legs typed by hand into a window of its own;
// the positions lie within the fields' rounding of the simulator's true track. What the
// navigator is typing meanwhile stays as it was, with the focus and the cursor.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QHostAddress>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <numbers>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "instrumentit/etapinmuodostus.h"
#include "instrumentit/nmea.h"
#include "instrumentit/signalk.h"
#include "instrumentit/tests/jalki.h"
#include "lahteet/lahde.h"
#include "lahteet/lahdemaaritys.h"
#include "sheet/taulukko.h"
#include "ui/instrumenttiohjain.h"
#include "ui/instrumenttipaneeli.h"
#include "ui/kaynnistys.h"
#include "ui/reittikuva.h"
#include "ui/tests/ikkunatesti.h"
#include "ui/tests/instrumenttitesti.h"

namespace {

using instrumentit::Muodostettu;

using instrumentit::simulointi::Jaljella;
using instrumentit::simulointi::Piste;

// The legs the core forms of a file (its sentences, or its Signal K messages), each line at
// the time the replay gives it: a recording's own times; a plain log's from its sentences (0 until the first one, then as
// they go, a line without one at the time of the line before).
std::vector<Muodostettu> Etapit(const QString& polku, const instrumentit::Kasiarvot& kasi) {
  instrumentit::Reader lukija;
  instrumentit::SignalKReader signalk;
  std::vector<instrumentit::SignalKUpdate> paivitykset;
  instrumentit::Etapinmuodostaja muodostaja;
  muodostaja.AsetaKasiarvot(kasi);
  const lahteet::Rivinaika aika = Instrumenttiohjain::LauseenAika();
  std::vector<Muodostettu> etapit;
  std::ifstream in(polku.toStdString());
  std::string rivi;
  double t = 0;
  std::optional<double> alku;
  instrumentit::Sentence s;
  bool tallenne = false;
  while (std::getline(in, rivi)) {
    if (!rivi.empty() && rivi.back() == '\r') rivi.pop_back();
    if (rivi.starts_with("# RUVELO-instrumenttitallenne")) {
      tallenne = true;
      continue;
    }
    std::string_view lause = rivi;
    if (tallenne) {
      const auto r = instrumentit::ReadRecordedLine(rivi);
      if (!r) continue;
      t = r->seconds;
      lause = r->sentence;
    } else if (const auto oma = aika(rivi)) {
      if (!alku) alku = *oma;
      t = std::max(t, *oma - *alku);
    }
    if (lause.starts_with('{')) {  // a Signal K message, as the window reads it
      signalk.Read(t, lause, paivitykset);
      for (const auto& p : paivitykset) muodostaja.Lue(t, p.outcome, p.sentence, etapit);
      continue;
    }
    muodostaja.Lue(t, lukija.Read(lause, s), s, etapit);
  }
  muodostaja.Paata(t, instrumentit::Paattymissyy::kKomento, etapit);
  return etapit;
}

// A simulator's recording made a recording of a Signal K session: each value of each
// sentence a delta of its own in SI units, as a server sends them, at the sentence's receive
// time. The number of deltas.
std::size_t SignalKTallenteeksi(const QString& nmea, const QString& signalk) {
  constexpr double kRadiaani = 3.14159265358979323846 / 180;
  std::ifstream in(nmea.toStdString());
  std::ofstream out(signalk.toStdString());
  out << "# RUVELO-instrumenttitallenne 1\n";
  instrumentit::Reader lukija;
  instrumentit::Sentence s;
  std::string rivi;
  std::size_t deltat = 0;
  while (std::getline(in, rivi)) {
    const auto r = instrumentit::ReadRecordedLine(rivi);
    if (!r || lukija.Read(r->sentence, s) != instrumentit::Outcome::kUsed) continue;
    const auto anna = [&](const char* polku, const std::string& arvo) {
      char aika[32] = "";
      if (s.utc_seconds) {
        const int t = static_cast<int>(*s.utc_seconds);
        std::snprintf(aika, sizeof aika, "2026-12-16T%02d:%02d:%02dZ", t / 3600, t / 60 % 60, t % 60);
      }
      const std::string delta =
          std::string(R"({"context":"vessels.self","updates":[{"$source":"simulaattori","timestamp":")") +
          (*aika ? aika : "2026-12-16T00:00:00Z") + R"(","values":[{"path":")" + polku +
          R"(","value":)" + arvo + "}]}]}";
      out << instrumentit::RecordedLineText(r->seconds, delta) << "\n";
      ++deltat;
    };
    const auto luku = [&](const char* polku, const std::optional<double>& arvo, double kerroin) {
      if (!arvo) return;
      char t[40];
      std::snprintf(t, sizeof t, "%.17g", *arvo * kerroin);
      anna(polku, t);
    };
    luku("navigation.headingTrue", s.heading_true, kRadiaani);
    luku("navigation.log", s.log_total, 1852);
    luku("navigation.trip.log", s.log_trip, 1852);
    luku("navigation.courseOverGroundTrue", s.cog_true, kRadiaani);
    luku("navigation.speedOverGround", s.sog, 1852.0 / 3600);
    if (s.latitude) {
      char t[96];
      std::snprintf(t, sizeof t, R"({"latitude":%.17g,"longitude":%.17g})", *s.latitude, *s.longitude);
      anna("navigation.position", t);
    }
  }
  return deltat;
}

}  // namespace

class TstInstrumentit : public QObject {
  Q_OBJECT

  std::unique_ptr<ModalWatch> watch;
  std::unique_ptr<Ikkuna> ik;
  QTemporaryDir dir;

  static constexpr instrumentit::Kasiarvot kVirta{.virranSuunta = 135, .virranNopeus = 5};

  static void lahto(Ikkuna& w) {
    w.setFields({{"Lahtolatias", "59"},
                 {"Lahtolatimin", "50,0"},
                 {"Lahtolonas", "024"},
                 {"Lahtolonmin", "50,0"}});
    w.get<QComboBox>("LatiBox")->setCurrentIndex(0);
    w.get<QComboBox>("LongiBox")->setCurrentIndex(0);
    w.mask("Lahtolatias")->setFocus(Qt::TabFocusReason);
    Ikkuna::key(Qt::Key_Return);
  }

  // The same legs typed by hand into a window of its own: each field entered, given its
  // text and left (its exit check runs), the accept-leg button entered and clicked, then
  // "Laske" clicked.
  static QStringList kasin(const std::vector<Muodostettu>& etapit) {
    Ikkuna k;
    if (!k.activate()) return {QStringLiteral("ikkuna ei aktivoitunut")};
    lahto(k);
    for (const Muodostettu& e : etapit) {
      for (const auto& [f, teksti] : e.kentat) {
        MaskEdit* m = k.mask(sheet::KentanNimi(f));
        m->setFocus(Qt::TabFocusReason);
        m->setMaskText(QString::fromStdString(teksti));
      }
      k.button("Okarvotnappi")->setFocus(Qt::TabFocusReason);
      k.w->ohjain().click(k.button("Okarvotnappi"));
      k.w->ohjain().click(k.button("Laskenappi"));
    }
    if (!k.errors.isEmpty()) return k.errors;
    return Taulukko(k);
  }

  // Each row's position against the true track at its leg's end (on the receive clock,
  // which `kerroin` turns into the simulator's), within the fields' rounding.
  void paikat(const std::vector<Muodostettu>& etapit, const QString& jalki, double kerroin) {
    const std::vector<Piste> j = instrumentit::simulointi::LueJalki(jalki.toStdString());
    QVERIFY(!j.empty());
    double sallittu = 0.05 + 0.03, suurin = 0;
    for (std::size_t i = 0; i < etapit.size(); ++i) {
      const Muodostettu& e = etapit[i];
      sallittu += e.matka * std::sin(0.5 * std::numbers::pi / 180) + 0.05;
      const int r = static_cast<int>(i) + 1;
      const Piste tosi = Jaljella(j, e.loppu * kerroin);
      const double dn = (ik->w->laskenta().PisteLati(r) - tosi.lati) * 60;
      const double de = (ik->w->laskenta().PisteLongi(r) - tosi.longi) * 60 *
                        std::cos(tosi.lati * std::numbers::pi / 180);
      suurin = std::max(suurin, std::hypot(dn, de));
      QVERIFY2(std::hypot(dn, de) <= sallittu, qPrintable(QStringLiteral("rivi %1").arg(r)));
    }
    qInfo("%zu legs, largest difference from the true track %.3f M (allowed %.3f M)", etapit.size(),
          suurin, sallittu);
  }

  // The simulator's six hours recorded, and the recording cut after `loppu` seconds: the
  // ship still sailing. The true track beside it.
  struct Kesken {
    QString tallenne, jalki;
    double viimeinen = 0;  // the last line's time
  };
  Kesken kesken(double loppu) {
    Kesken k;
    const QString koko = dir.filePath(QStringLiteral("koko.txt"));
    k.tallenne = dir.filePath(QStringLiteral("kesken.txt"));
    k.jalki = dir.filePath(QStringLiteral("keskenjalki.csv"));
    if (!Simuloi({"--lauseet", "HDT,VLW,VTG,GLL", "--tallenne", koko, "--jalki", k.jalki}))
      return {};
    std::ifstream in(koko.toStdString());
    std::ofstream out(k.tallenne.toStdString(), std::ios::binary);
    std::string rivi;
    while (std::getline(in, rivi)) {
      if (const auto r = instrumentit::ReadRecordedLine(rivi)) {
        if (r->seconds > loppu) break;
        k.viimeinen = r->seconds;
      }
      out << rivi << '\n';
    }
    return k;
  }
  // The recording replayed as fast as it goes, to its end: the legs it closed entered.
  bool toista(const Kesken& k) {
    lahto(*ik);
    ik->w->instrumentit().asetaKasiarvot(kVirta);
    if (!ik->w->avaaInstrumentit(lahteet::LueLahde(("file:" + k.tallenne + ":max").toStdString())))
      return false;
    const lahteet::Lahde* l = ik->w->instrumentit().lahde();
    return QTest::qWaitFor([&] { return l->tila() == lahteet::Lahde::Tila::Suljettu; }, 60000);
  }
  // A position typed into the fix window's fields as the navigator types them.
  static void kirjoitaPaikka(QWidget* d, double lati, double longi) {
    auto osat = [](double a) {
      const long long kymmenykset = std::llround(std::fabs(a) * 600);
      return std::pair{kymmenykset / 600, kymmenykset % 600};
    };
    const auto [la, lam] = osat(lati);
    const auto [lo, lom] = osat(longi);
    const std::string t[] = {std::to_string(la),
                             QStringLiteral("%1").arg(lam, 3, 10, QChar(u'0')).toStdString(),
                             QStringLiteral("%1").arg(lo, 3, 10, QChar(u'0')).toStdString(),
                             QStringLiteral("%1").arg(lom, 3, 10, QChar(u'0')).toStdString()};
    TypeFields(d, {{"Havlatias", t[0].c_str()},
                   {"Havlatimin", t[1].c_str()},
                   {"HavLatiBox", "N"},
                   {"Havlonas", t[2].c_str()},
                   {"Havlonmin", t[3].c_str()},
                   {"HavLongiBox", "E"}});
  }

 private slots:
  void init() {
    nav::SetDecimalSeparator(',');
    QVERIFY(AvaaIkkuna(watch, ik));
  }
  void cleanup() { SuljeIkkuna(watch, ik); }

  void commandLine_data() {
    QTest::addColumn<QStringList>("argumentit");
    QTest::addColumn<QString>("virhe");  // empty: reads
    QTest::newRow("none") << QStringList() << QString();
    QTest::newRow("udp") << QStringList{"--nmea", "udp:10110"} << QString();
    QTest::newRow("equals") << QStringList{"--nmea=file:/tmp/loki:max"} << QString();
    QTest::newRow("unknown") << QStringList{"--kaikki"}
                             << QStringLiteral("Tuntematon valitsin \"--kaikki\"");
    QTest::newRow("missing") << QStringList{"--nmea"}
                             << QStringLiteral("Valitsimelta --nmea puuttuu lähde");
    QTest::newRow("twice") << QStringList{"--nmea", "udp:1", "--nmea", "udp:2"}
                           << QStringLiteral("Valitsin --nmea on annettu kahdesti");
    QTest::newRow("wrong port") << QStringList{"--nmea", "udp:70000"}
                                << QStringLiteral("Portti 1–65535: \"70000\"");
    QTest::newRow("signalk") << QStringList{"--signalk", "ws://127.0.0.1:3000"} << QString();
    QTest::newRow("signalk equals") << QStringList{"--signalk=ws://[::1]"} << QString();
    QTest::newRow("signalk not a server")
        << QStringList{"--signalk", "udp:10110"}
        << QStringLiteral("Signal K -palvelin annetaan muodossa ws://PALVELIN:PORTTI: \"udp:10110\"");
    QTest::newRow("signalk missing") << QStringList{"--signalk"}
                                     << QStringLiteral("Valitsimelta --signalk puuttuu palvelin");
    QTest::newRow("signalk wrong port") << QStringList{"--signalk", "ws://laiva:0"}
                                        << QStringLiteral("Portti 1–65535: \"0\"");
    QTest::newRow("both") << QStringList{"--nmea", "udp:1", "--signalk", "ws://laiva"}
                          << QStringLiteral("Anna --nmea tai --signalk, ei molempia");
  }
  // The command line read, and a wrong one refused with its Finnish reason.
  void commandLine() {
    QFETCH(QStringList, argumentit);
    QFETCH(QString, virhe);
    std::vector<std::string> a;
    for (const QString& s : argumentit) a.push_back(s.toStdString());
    try {
      const Komentorivi k = LueKomentorivi(a);
      QVERIFY2(virhe.isEmpty(), qPrintable(virhe));
      QCOMPARE(k.nmea.has_value(), !argumentit.isEmpty());
    } catch (const nav::Exception& e) {
      QVERIFY2(!virhe.isEmpty(), e.what());
      QVERIFY2(QString::fromUtf8(e.what()).startsWith(virhe), e.what());
    }
  }

  // A source that cannot be opened: the error box, and the window as it was.
  void sourceThatCannotBeOpened() {
    const QString polku = dir.filePath(QStringLiteral("eiole.nmea"));
    QVERIFY(!ik->w->avaaInstrumentit(lahteet::LueLahde(("file:" + polku).toStdString())));
    QCOMPARE(ik->errors.size(), 1);
    QVERIFY2(ik->errors.front().startsWith(QStringLiteral("Instrumenttilähdettä file:")),
             qPrintable(ik->errors.front()));
    ik->errors.clear();
    QVERIFY(!ik->w->instrumenttipaneeli());
    QVERIFY(!ik->w->instrumentit().lahde());
  }

  void replay_data() {
    QTest::addColumn<QString>("muoto");
    QTest::newRow("recording") << QStringLiteral("--tallenne");
    QTest::newRow("plain log") << QStringLiteral("--nmea");
    QTest::newRow("signalk") << QStringLiteral("--signalk");
  }
  // The simulator's six hours replayed as fast as possible: the legs in the table are
  // those the core forms of the file, the table equals them typed by hand, and the text the
  // navigator is typing meanwhile is kept with the focus and the cursor. A recording of a
  // Signal K session of the same sentences gives the same legs.
  void replay() {
    QFETCH(QString, muoto);
    const QString tiedosto = dir.filePath(QStringLiteral("reitti.txt"));
    const QString jalki = dir.filePath(QStringLiteral("jalki.csv"));
    std::vector<Muodostettu> odotetut;
    std::size_t deltat = 0;
    if (muoto == QLatin1String("--signalk")) {
      const QString lauseet = dir.filePath(QStringLiteral("lauseet.txt"));
      QVERIFY(Simuloi({"--lauseet", "HDT,VLW,VTG,GLL", "--tallenne", lauseet, "--jalki", jalki}));
      deltat = SignalKTallenteeksi(lauseet, tiedosto);
      QVERIFY(deltat > 0);
      odotetut = Etapit(tiedosto, kVirta);
      // The same legs as of the sentences, but for a distance that lies exactly half-way
      // between two tenths (the SI units' last bit may round it the other way).
      const std::vector<Muodostettu> lauseista = Etapit(lauseet, kVirta);
      QCOMPARE(odotetut.size(), lauseista.size());
      int eri = 0;
      for (std::size_t i = 0; i < odotetut.size(); ++i) {
        for (std::size_t k = 0; k < odotetut[i].kentat.size(); ++k)
          if (odotetut[i].kentat[k] != lauseista[i].kentat[k]) QVERIFY(k == 1 && ++eri <= 2);
      }
    } else {
      QVERIFY(Simuloi({"--lauseet", "HDT,VLW,VTG,GLL", muoto, tiedosto, "--jalki", jalki}));
      odotetut = Etapit(tiedosto, kVirta);
    }
    QVERIFY(odotetut.size() >= 5);

    lahto(*ik);
    // The navigator is in the middle of typing a distance.
    MaskEdit* matka = ik->mask("Matkaruutu");
    matka->setFocus(Qt::TabFocusReason);
    Ikkuna::type(QStringLiteral("12"));
    const QString kirjoitettu = matka->maskText();
    const int kursori = matka->cursorPosition();

    ik->w->instrumentit().asetaKasiarvot(kVirta);
    std::vector<Muodostettu> annetut;
    connect(&ik->w->instrumentit(), &Instrumenttiohjain::etappiAnnettu, this,
            [&](const Muodostettu& e) { annetut.push_back(e); });
    QVERIFY(
        ik->w->avaaInstrumentit(lahteet::LueLahde(("file:" + tiedosto + ":max").toStdString())));
    QVERIFY(ik->w->instrumenttipaneeli());
    // "Tallenna instrumenttidata" from the start of the replay.
    const QString tallennettu = dir.filePath(QStringLiteral("tallennettu.nmea"));
    ik->valitsee(tallennettu);
    auto* tallenna = ik->get<QAction>("Tallennainstrumenttidata1");
    QVERIFY(tallenna);
    tallenna->trigger();
    const lahteet::Lahde* l = ik->w->instrumentit().lahde();
    QTRY_COMPARE_WITH_TIMEOUT(l->tila(), lahteet::Lahde::Tila::Suljettu, 60000);
    QVERIFY(ik->w->instrumentit().tallentaa());
    if (deltat > 0) {
      // Every line read as a Signal K message, none as a sentence; every delta used but the
      // trip log's while the total log is read.
      const auto& r = ik->w->instrumentit().signalk();
      const auto c = r.counters(instrumentit::SignalKMessage::kDelta);
      const auto trip = r.counters(instrumentit::SignalKPath::kTripLog);
      QCOMPARE(c.received, deltat);
      QCOMPARE(c.bad, std::uint64_t{0});
      QVERIFY(trip.received > 0);
      QCOMPARE(trip.used, std::uint64_t{0});
      QCOMPARE(c.used, deltat - trip.received);
      QCOMPARE(ik->w->instrumentit().lukija().Total().received, std::uint64_t{0});
    }
    tallenna->trigger();
    QVERIFY(!ik->w->instrumentit().tallentaa());
    // Every line recorded as it came: a recording replayed is recorded again byte for byte;
    // a plain log's lines in their order.
    {
      QFile a(tiedosto), b(tallennettu);
      QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
      const QByteArray alkuperainen = a.readAll(), uusi = b.readAll();
      if (muoto != QLatin1String("--nmea")) {
        QCOMPARE(uusi, alkuperainen);
      } else {
        QList<QByteArray> rivit = uusi.split('\n');
        rivit.removeFirst();  // the header
        QByteArray lauseet;
        for (const QByteArray& r : rivit)
          if (!r.isEmpty()) lauseet += r.mid(r.indexOf(' ') + 1) + "\r\n";
        QCOMPARE(lauseet, alkuperainen);
      }
    }
    // "Päätä etappi" by its key: the last leg.
    Ikkuna::key(Qt::Key_F8);
    QTRY_COMPARE(ik->rows(), static_cast<int>(odotetut.size()) + 1);
    QCOMPARE(ik->w->instrumentit().odottavat(), std::size_t{0});
    QCOMPARE(annetut.size(), odotetut.size());
    for (std::size_t i = 0; i < annetut.size(); ++i)
      QCOMPARE(annetut[i].kentat, odotetut[i].kentat);
    // At the window too: the route's three alterations each closed a leg, and the heading's
    // 30-s dropout was held over, closing none.
    const auto syita = [&](instrumentit::Paattymissyy syy) {
      return std::count_if(annetut.begin(), annetut.end(),
                           [&](const Muodostettu& e) { return e.syy == syy; });
    };
    QCOMPARE(syita(instrumentit::Paattymissyy::kKaanto), 3);
    QCOMPARE(syita(instrumentit::Paattymissyy::kKatko), 0);
    QCOMPARE(QApplication::focusWidget(), matka);
    QCOMPARE(matka->maskText(), kirjoitettu);
    QCOMPARE(matka->cursorPosition(), kursori);

    QCOMPARE(Taulukko(*ik), kasin(odotetut));
    paikat(odotetut, jalki, 1);

    // The panel shows the last calculated position: no leg runs.
    const auto p = ik->w->instrumentit().paikka();
    QVERIFY(p);
    const int viimeinen = ik->rows() - 1;
    QCOMPARE(p->first, ik->cell(sheet::kLati, viimeinen));
    QCOMPARE(p->second, ik->cell(sheet::kLongi, viimeinen));
    QTRY_COMPARE(ik->get<QLabel>("Elavapaikka")->text(), p->first + u' ' + p->second);
  }

  // Garbage from the network, every line counted: a deterministic stream of valid
  // sentences among binary bytes, lines of 10 kB, NUL bytes and a CR inside a sentence,
  // wrong checksums, letters in the fields, spaces and random text, cut into datagrams
  // across the lines, reaches the window on a free UDP port of loopback. Each line is read
  // once (the empty ones not at all), and what became of it is what its kind says.
  void garbageCounted() {
    using instrumentit::Outcome;
    std::mt19937 arpa(2027);
    const auto luku = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(arpa); };
    const auto suunta = [&] { return std::to_string(luku(0, 359)) + "." + std::to_string(luku(0, 9)); };
    struct Laji {
      const char* nimi;
      std::function<std::string()> rivi;  // without its line end
      std::optional<Outcome> tulos;        // none: an empty line, not read
    };
    const std::vector<Laji> lajit = {
        {"valid heading", [&] { return instrumentit::WithChecksum("IIHDT," + suunta() + ",T"); },
         Outcome::kUsed},
        {"valid log",
         [&] { return instrumentit::WithChecksum("VWVLW," + std::to_string(luku(0, 9999)) + ".00,N,0.00,N"); },
         Outcome::kUsed},
        {"wrong checksum",
         [&] {
           std::string r = instrumentit::WithChecksum("IIHDT," + suunta() + ",T");
           r.back() = r.back() == '0' ? '1' : '0';
           return r;
         },
         Outcome::kChecksum},
        {"letters in a field", [&] { return instrumentit::WithChecksum("IIHDT,12x.4,T"); },
         Outcome::kMalformed},
        {"NUL byte", [&] { return instrumentit::WithChecksum(std::string("IIHDT,1\0" "23.4,T", 12)); },
         Outcome::kMalformed},
        {"CR inside", [&] { return instrumentit::WithChecksum("IIHDT,12\r3.4,T"); },
         Outcome::kMalformed},
        {"10 kB", [&] { return "$IIHDT," + std::string(10000, '1'); }, Outcome::kMalformed},
        {"binary",
         [&] {
           std::string r(1, '\xff');
           for (int i = luku(0, 80); i > 0; --i) {
             const char c = static_cast<char>(luku(0, 255));
             if (c != '\n') r += c;
           }
           return r;
         },
         Outcome::kMalformed},
        {"random text",
         [&] {
           std::string r = "X";
           for (int i = luku(0, 90); i > 0; --i) r += static_cast<char>(luku(0x20, 0x7e));
           return r;
         },
         Outcome::kMalformed},
        {"spaces", [&] { return std::string(static_cast<std::size_t>(luku(1, 5)), ' '); },
         Outcome::kMalformed},
        {"empty", [] { return std::string(); }, std::nullopt},
    };
    std::string virta;
    std::uint64_t rivit = 0, kaytetyt = 0, tarkisteet = 0, virheelliset = 0;
    for (int i = 0; i < 20000; ++i) {
      const Laji& l = lajit[static_cast<std::size_t>(luku(0, static_cast<int>(lajit.size()) - 1))];
      virta += l.rivi() + (luku(0, 1) ? "\r\n" : "\n");
      if (!l.tulos) continue;
      ++rivit;
      kaytetyt += *l.tulos == Outcome::kUsed;
      tarkisteet += *l.tulos == Outcome::kChecksum;
      virheelliset += *l.tulos == Outcome::kMalformed;
    }
    QVERIFY(kaytetyt > 0 && tarkisteet > 0 && virheelliset > 0);

    const quint16 portti = VapaaUdpPortti();
    QVERIFY(portti != 0);
    QVERIFY(ik->w->avaaInstrumentit(lahteet::LueLahde("udp:" + std::to_string(portti))));
    const Instrumenttiohjain& ohjain = ik->w->instrumentit();
    QTRY_COMPARE(ohjain.lahde()->tila(), lahteet::Lahde::Tila::Auki);
    QUdpSocket lahettaja;
    // First a flood from another program, as fast as loopback takes it, while the window
    // reads (what the socket's buffer has no room for is lost): afterwards the source still
    // receives, and counts from where it is.
    QProcess tulvija;
    tulvija.start(QStringLiteral(RUVELO_PYTHON3),
                  {QStringLiteral("-c"),
                   QStringLiteral("import socket\n"
                                  "s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)\n"
                                  "for i in range(300000):\n"
                                  "    s.sendto(b'$IIHDT,123.4,T*00\\r\\n' * (1 + i % 3), "
                                  "('127.0.0.1', %1))\n")
                       .arg(portti)});
    QVERIFY(tulvija.waitForStarted());
    QTRY_COMPARE_WITH_TIMEOUT(tulvija.state(), QProcess::NotRunning, 60000);
    QCOMPARE(tulvija.exitCode(), 0);
    QTRY_VERIFY(ohjain.lukija().Total().received > 0);
    for (auto ennen = ohjain.lukija().Total().received;;) {
      QTest::qWait(300);
      if (ohjain.lukija().Total().received == ennen) break;
      ennen = ohjain.lukija().Total().received;
    }
    const instrumentit::Counters tulva = ohjain.lukija().Total();
    // In datagrams of 1 to 2000 bytes, a few at a time, each few read before the next (a
    // datagram the socket's buffer had no room for would be lost on the way, not by the
    // window); the lines completed so far are those whose line end has been sent.
    std::size_t lahetetty = 0;
    while (lahetetty < virta.size()) {
      for (int k = 0; k < 20 && lahetetty < virta.size(); ++k) {
        const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(luku(1, 2000)),
                                                    virta.size() - lahetetty);
        QCOMPARE(lahettaja.writeDatagram(virta.data() + lahetetty, static_cast<qint64>(n),
                                         QHostAddress::LocalHost, portti),
                 static_cast<qint64>(n));
        lahetetty += n;
      }
      const std::string_view osa(virta.data(), lahetetty);
      std::uint64_t valmiit = 0;
      std::size_t alku = 0;
      for (std::size_t lf = osa.find('\n'); lf != std::string_view::npos; lf = osa.find('\n', alku)) {
        const std::string_view r = osa.substr(alku, lf - alku);
        valmiit += !(r.empty() || r == "\r");
        alku = lf + 1;
      }
      QTRY_COMPARE_WITH_TIMEOUT(ohjain.lukija().Total().received - tulva.received, valmiit, 20000);
    }
    const instrumentit::Counters c = ohjain.lukija().Total();
    QCOMPARE(c.received - tulva.received, rivit);
    QCOMPARE(c.used - tulva.used, kaytetyt);
    QCOMPARE(c.checksum - tulva.checksum, tarkisteet);
    QCOMPARE(c.malformed - tulva.malformed, virheelliset);
    qInfo("after a flood of 50000 datagrams (%llu received), %llu lines sent in %zu bytes: %llu "
          "used, %llu wrong checksums, %llu malformed",
          static_cast<unsigned long long>(tulva.received), static_cast<unsigned long long>(rivit),
          virta.size(), static_cast<unsigned long long>(c.used - tulva.used),
          static_cast<unsigned long long>(c.checksum - tulva.checksum),
          static_cast<unsigned long long>(c.malformed - tulva.malformed));
    QCOMPARE(ik->errors, QStringList());
  }

  // A sentence arriving when the panel has not been updated for a second is on it as soon
  // as its datagram has been read, without waiting for the once-a-second timer: the label
  // is read at the moment the chunk has been handled, before the event loop runs again.
  // The data is fresh before and after, so that no change of its state shows it.
  void headingAtOnce() {
    const quint16 portti = VapaaUdpPortti();
    QVERIFY(portti != 0);
    QVERIFY(ik->w->avaaInstrumentit(lahteet::LueLahde("udp:" + std::to_string(portti))));
    Instrumenttiohjain& ohjain = ik->w->instrumentit();
    QTRY_COMPARE(ohjain.lahde()->tila(), lahteet::Lahde::Tila::Auki);
    auto* suunta = ik->get<QLabel>("Instrumenttisuunta");
    auto* data = ik->get<QLabel>("Instrumenttidata");
    QStringList naytetyt;  // the label as each chunk has been handled
    connect(&ohjain, &Instrumenttiohjain::luettu, this, [&] { naytetyt << suunta->text(); });
    QUdpSocket lahettaja;
    const auto laheta = [&](double suunta) {
      const std::string s = std::to_string(suunta).substr(0, 5);
      const std::string d = instrumentit::WithChecksum("HEHDT," + s + ",T") + "\r\n" +
                            instrumentit::WithChecksum("VWVHW," + s + ",T,,M,5.2,N,9.6,K") +
                            "\r\n";
      lahettaja.writeDatagram(QByteArray::fromStdString(d), QHostAddress::LocalHost, portti);
    };
    laheta(274.0);
    QTRY_COMPARE_WITH_TIMEOUT(naytetyt.size(), 1, 20000);
    QTRY_COMPARE(data->text(), QStringLiteral("Data ajan tasalla"));
    // The panel quiet for longer than a second and the gathering time (a lower bound).
    QTest::qWait(1200);
    laheta(281.5);
    QTRY_COMPARE_WITH_TIMEOUT(naytetyt.size(), 2, 20000);
    QCOMPARE(naytetyt.back(), QStringLiteral("Suunta 281,5°"));
    QCOMPARE(data->text(), QStringLiteral("Data ajan tasalla"));
  }

  // Live at 1x and replayed at 100x, the same legs: the window listens on a free UDP port
  // of loopback and records what it receives while the simulator's two sections (70 s and
  // 90 s, an alteration of course of 90° at 10°/s between them, held for 20 s) are
  // sent to 127.0.0.1 at the pace they were sailed; the alteration closes the first leg and
  // "Päätä etappi" the second. The recording replayed at 100x into a second window, its
  // last leg closed likewise, gives the same table, every column.
  void liveAndReplayAgree() {
    instrumentit::Muodostusasetukset asetukset;
    asetukset.kaantoAika = 20;
    const QString skenaario = dir.filePath(QStringLiteral("elava.json"));
    QVERIFY(KirjoitaSkenaario(skenaario, R"("osuudet": [{"suunta": 70, "nopeus": 10, "kesto": 70},
             {"suunta": 160, "nopeus": 10, "kesto": 90}],
 "kaantymisnopeus": 10, "virta": {"suunta": 0, "nopeus": 0},
 "lauseet": ["HDT", "VLW"], "siemen": 5)"));
    const QString simuloitu = dir.filePath(QStringLiteral("elava.txt"));
    QVERIFY(Simuloi({"--skenaario", skenaario, "--tallenne", simuloitu}));
    const std::vector<std::pair<double, QByteArray>> rivit = TallenteenRivit(simuloitu);
    QVERIFY(rivit.size() > 300);
    const quint16 portti = VapaaUdpPortti();
    QVERIFY(portti != 0);

    // Live, recorded.
    lahto(*ik);
    Instrumenttiohjain& elava = ik->w->instrumentit();
    elava.asetaAsetukset(asetukset);
    std::vector<Muodostettu> annetut;
    connect(&elava, &Instrumenttiohjain::etappiAnnettu, this,
            [&](const Muodostettu& e) { annetut.push_back(e); });
    QVERIFY(ik->w->avaaInstrumentit(lahteet::LueLahde("udp:" + std::to_string(portti))));
    QTRY_COMPARE(elava.lahde()->tila(), lahteet::Lahde::Tila::Auki);
    const QString tallenne = dir.filePath(QStringLiteral("elava.nmea"));
    ik->valitsee(tallenne);
    auto* tallenna = ik->get<QAction>("Tallennainstrumenttidata1");
    QVERIFY(tallenna);
    tallenna->trigger();
    QVERIFY(elava.tallentaa());
    Tahtilahetin lahetin(rivit, portti);
    QTRY_VERIFY_WITH_TIMEOUT(lahetin.valmis(), 400000);
    lahetin.lopeta();
    const auto luetut = [&] {
      std::uint64_t n = 0;
      for (std::size_t i = 0; i < instrumentit::kSentenceTypes; ++i)
        n += elava.lukija().counters(static_cast<instrumentit::SentenceType>(i)).received;
      return n;
    };
    QTRY_COMPARE(luetut(), static_cast<std::uint64_t>(rivit.size()));
    ik->button("Paataetappi")->click();
    QTRY_VERIFY(!annetut.empty() && annetut.back().syy == instrumentit::Paattymissyy::kKomento);
    QStringList syyt;
    for (const Muodostettu& e : annetut) syyt << QString::fromUtf8(instrumentit::SyyTeksti(e.syy));
    QCOMPARE(syyt, (QStringList{QStringLiteral("suunnanmuutos"),
                                QStringLiteral("navigaattorin komento")}));
    tallenna->trigger();
    QVERIFY(!elava.tallentaa());
    QCOMPARE(ik->errors, QStringList());
    const QStringList livena = Taulukko(*ik);
    QCOMPARE(livena.size(), 3);

    // Replayed at 100x into a window of its own.
    Ikkuna toinen;
    QVERIFY(toinen.activate());
    lahto(toinen);
    Instrumenttiohjain& toisto = toinen.w->instrumentit();
    toisto.asetaAsetukset(asetukset);
    QVERIFY(toinen.w->avaaInstrumentit(
        lahteet::LueLahde(("file:" + tallenne + ":100").toStdString())));
    QTRY_COMPARE_WITH_TIMEOUT(toisto.lahde()->tila(), lahteet::Lahde::Tila::Suljettu, 60000);
    QTRY_COMPARE(toisto.odottavat(), std::size_t{0});
    QCOMPARE(toinen.rows(), 2);
    toinen.button("Paataetappi")->click();
    QTRY_COMPARE(toinen.rows(), 3);
    QCOMPARE(toinen.errors, QStringList());
    QCOMPARE(Taulukko(toinen), livena);
  }

  // Why the last leg from the instruments was closed stands on the panel, and for data gone
  // too long, how long it had been missing: a recording with the heading and the speed for
  // ten minutes, then two minutes of silence, then data again, replayed as fast as possible.
  // The leg holds the last values for the minute allowed (and the seconds before the data
  // counted as stale), then closes; the rest of the silence belongs to no leg.
  void closingReasonShown() {
    const QString tiedosto = dir.filePath(QStringLiteral("katko.nmea"));
    {
      QFile f(tiedosto);
      QVERIFY(f.open(QIODevice::WriteOnly));
      std::string teksti = std::string(instrumentit::kRecordingHeader) + "\n";
      for (int t = 0; t <= 900; ++t) {
        if (t > 600 && t < 720) continue;
        // The heading moves by tenths, so that it never reads as frozen.
        const std::string suunta = "090." + std::to_string(t % 3);
        instrumentit::AppendRecordedLine(teksti, t, instrumentit::WithChecksum("HEHDT," + suunta + ",T"));
        instrumentit::AppendRecordedLine(teksti, t + 0.5,
                                         instrumentit::WithChecksum("VWVHW,,T,,M,6.0,N,,K"));
      }
      QVERIFY(f.write(teksti.data(), static_cast<qint64>(teksti.size())) ==
              static_cast<qint64>(teksti.size()));
    }
    lahto(*ik);
    std::vector<Muodostettu> annetut;
    connect(&ik->w->instrumentit(), &Instrumenttiohjain::etappiAnnettu, this,
            [&](const Muodostettu& e) { annetut.push_back(e); });
    QVERIFY(ik->w->avaaInstrumentit(lahteet::LueLahde(("file:" + tiedosto + ":max").toStdString())));
    auto* edellinen = ik->get<QLabel>("Edellinenetappi");
    QTRY_COMPARE_WITH_TIMEOUT(ik->w->instrumentit().lahde()->tila(), lahteet::Lahde::Tila::Suljettu,
                              30000);
    QTRY_COMPARE(ik->w->instrumentit().odottavat(), std::size_t{0});
    QCOMPARE(annetut.size(), std::size_t{1});
    const Muodostettu& e = annetut.front();
    QCOMPARE(e.syy, instrumentit::Paattymissyy::kKatko);
    const long long katko = std::llround(e.katko);
    QVERIFY2(katko >= 60 && katko < 120, QByteArray::number(katko));
    QCOMPARE(edellinen->text(),
             QStringLiteral("Edellinen etappi 0 h 11 min, 1,11 M, päättyi: tiedot puuttuvat "
                            "%1 min %2 s")
                 .arg(katko / 60)
                 .arg(katko % 60));
    QVERIFY(!edellinen->accessibleName().isEmpty());
    QCOMPARE(ik->errors, QStringList());
  }

  // The speed on the panel when the log gives only its distance: a recording of 200 s with
  // the heading and VLW every second (0,01 M), replayed as fast as possible. The speed the
  // log's steps imply stands on the panel as a speed sentence's would; a fresh speed
  // sentence is shown instead; a log that does not advance reads 0; a log reset just before
  // the end gives no speed (not a negative one).
  void speedFromTheLogsDistance_data() {
    QTest::addColumn<QString>("lauseet");  // what the recording holds besides the heading
    QTest::addColumn<QString>("nopeus");
    QTest::newRow("log only") << "VLW 6" << "Nopeus 6,0 kn";
    QTest::newRow("log at 13,4 kn") << "VLW 13.4" << "Nopeus 13,4 kn";
    QTest::newRow("speed sentence fresh") << "VLW 6, VHW" << "Nopeus 5,2 kn";
    QTest::newRow("log standing") << "VLW 0" << "Nopeus 0,0 kn";
    QTest::newRow("log reset") << "VLW 6, reset" << "Nopeus –";
  }
  void speedFromTheLogsDistance() {
    QFETCH(QString, lauseet);
    QFETCH(QString, nopeus);
    const double solmut = lauseet.section(u' ', 1, 1).remove(u',').toDouble();
    const QString tiedosto = dir.filePath(QStringLiteral("loki.txt"));
    {
      QFile f(tiedosto);
      QVERIFY(f.open(QIODevice::WriteOnly));
      std::string teksti = std::string(instrumentit::kRecordingHeader) + "\n";
      for (int t = 0; t < 200; ++t) {
        const std::string suunta = "090." + std::to_string(t % 3);
        instrumentit::AppendRecordedLine(teksti, t,
                                         instrumentit::WithChecksum("HEHDT," + suunta + ",T"));
        const bool nollattu = lauseet.contains(QStringLiteral("reset")) && t >= 190;
        char v[64];
        std::snprintf(v, sizeof v, "IIVLW,%.2f,N,,N",
                      nollattu ? 0.0 : std::floor(123456 + solmut * t / 36) / 100);
        instrumentit::AppendRecordedLine(teksti, t + 0.5, instrumentit::WithChecksum(v));
        if (lauseet.contains(QStringLiteral("VHW")))
          instrumentit::AppendRecordedLine(teksti, t + 0.6,
                                           instrumentit::WithChecksum("VWVHW,,T,,M,5.2,N,,K"));
      }
      QVERIFY(f.write(teksti.data(), static_cast<qint64>(teksti.size())) ==
              static_cast<qint64>(teksti.size()));
    }
    lahto(*ik);
    QVERIFY(ik->w->avaaInstrumentit(lahteet::LueLahde(("file:" + tiedosto + ":max").toStdString())));
    QTRY_COMPARE_WITH_TIMEOUT(ik->w->instrumentit().lahde()->tila(), lahteet::Lahde::Tila::Suljettu,
                              30000);
    auto* naytetty = ik->get<QLabel>("Instrumenttinopeus");
    QTRY_COMPARE(naytetty->text(), nopeus);
    // The distance on the panel is the log's, whatever the speed shown.
    if (!lauseet.contains(QStringLiteral("reset"))) {
      const double matka = (std::floor(123456 + solmut * 199 / 36) - 123456) / 100;
      QVERIFY2(ik->get<QLabel>("Kaynnissaetappi")
                   ->text()
                   .endsWith(QStringLiteral(", %1 M").arg(QString::number(matka, 'f', 2).replace(u'.', u','))),
               qPrintable(ik->get<QLabel>("Kaynnissaetappi")->text()));
    }
    QCOMPARE(ik->errors, QStringList());
  }

  // The real program's path on the network: the window listens on a free UDP port of
  // loopback, the simulator's two sections (an alteration of course between them, no
  // current) are sent to 127.0.0.1 forty times faster than sailed (the receive clock runs
  // 1/40 of the simulator's: the log gives the distance, the time fields are short), the
  // alteration closes the first leg and "Päätä etappi" the second; the table equals the
  // legs typed by hand and the positions follow the true track.
  void udp() {
    constexpr double kKerroin = 40;
    const QString skenaario = dir.filePath(QStringLiteral("udp.json"));
    QVERIFY(KirjoitaSkenaario(skenaario, R"("osuudet": [{"suunta": 70, "nopeus": 10, "kesto": 2800},
             {"suunta": 160, "nopeus": 10, "kesto": 2800}],
 "kaantymisnopeus": 3, "virta": {"suunta": 0, "nopeus": 0},
 "lauseet": ["HDT", "VLW"], "siemen": 3)"));
    const QString tallenne = dir.filePath(QStringLiteral("udp.txt"));
    const QString jalki = dir.filePath(QStringLiteral("udpjalki.csv"));
    QVERIFY(Simuloi({"--skenaario", skenaario, "--tallenne", tallenne, "--jalki", jalki}));
    // The lines by their time.
    const std::vector<std::pair<double, QByteArray>> rivit = TallenteenRivit(tallenne);
    QVERIFY(!rivit.empty());

    // A free port of loopback.
    const quint16 portti = VapaaUdpPortti();
    QVERIFY(portti != 0);
    lahto(*ik);
    std::vector<Muodostettu> annetut;
    connect(&ik->w->instrumentit(), &Instrumenttiohjain::etappiAnnettu, this,
            [&](const Muodostettu& e) { annetut.push_back(e); });
    QVERIFY(ik->w->avaaInstrumentit(lahteet::LueLahde("udp:" + std::to_string(portti))));
    QTRY_COMPARE(ik->w->instrumentit().lahde()->tila(), lahteet::Lahde::Tila::Auki);

    // Sent as the simulator's clock comes round, each second's lines one datagram.
    Tahtilahetin lahetin(rivit, portti, kKerroin);
    QTRY_VERIFY_WITH_TIMEOUT(lahetin.valmis(), 300000);
    lahetin.lopeta();
    QTest::qWait(200);
    QCOMPARE(annetut.size(), std::size_t{1});
    QCOMPARE(annetut[0].syy, instrumentit::Paattymissyy::kKaanto);
    QVERIFY(!ik->w->instrumentit().datatila().Vanha());
    ik->button("Paataetappi")->click();
    QTRY_COMPARE(annetut.size(), std::size_t{2});
    QCOMPARE(ik->rows(), 3);
    QCOMPARE(ik->errors, QStringList());

    QCOMPARE(Taulukko(*ik), kasin(annetut));
    // The receive clock on the simulator's.
    for (Muodostettu& e : annetut) e.loppu = (e.loppu - lahetin.alku());
    paikat(annetut, jalki, kKerroin);
  }

  // A fix kept while the ship sails closes the running leg at that moment: the leg is
  // entered as the instruments enter every leg, and the fix is kept for its row, where it
  // was taken; the reckoning goes on from the fix. Saved and opened again, the same.
  void fixClosesTheRunningLeg() {
    const Kesken k = kesken(4500);
    QVERIFY(k.viimeinen > 4400);
    // What the core forms of the same lines, the last leg closed for the fix.
    std::vector<Muodostettu> odotetut = Etapit(k.tallenne, kVirta);
    QVERIFY(odotetut.size() >= 2);
    QCOMPARE(odotetut.back().loppu, k.viimeinen);
    std::vector<Muodostettu> annetut;
    connect(&ik->w->instrumentit(), &Instrumenttiohjain::etappiAnnettu, this,
            [&](const Muodostettu& e) { annetut.push_back(e); });
    QVERIFY(toista(k));
    const int rivejaEnnen = ik->rows();
    QCOMPARE(rivejaEnnen, static_cast<int>(odotetut.size()));  // the departure and the legs closed
    const std::size_t tapahtumia = ik->w->komentaja().nauhuri().tapahtumat().size();

    const Piste tosi =
        Jaljella(instrumentit::simulointi::LueJalki(k.jalki.toStdString()), k.viimeinen);
    bool nahty = false;
    watch->expect([&](QWidget* d) {
      nahty = true;
      QTRY_COMPARE(QApplication::activeWindow(), d);
      // The window says that the fix closes the running leg.
      auto* huomio = d->findChild<QLabel*>(QStringLiteral("Havaintoetappi"));
      QVERIFY(huomio && huomio->isVisible());
      QCOMPARE(huomio->accessibleName(), QStringLiteral("Käynnissä oleva etappi"));
      QCOMPARE(d->findChild<QComboBox*>(QStringLiteral("Havaintorivi"))->currentText(),
               QString::number(rivejaEnnen - 1));
      kirjoitaPaikka(d, tosi.lati, tosi.longi);
      QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("Kirjaahavainto")),
                        Qt::LeftButton);
      QVERIFY(!d->isVisible());
    });
    ik->get<QAction>("Havaittupaikka1")->trigger();
    QVERIFY(nahty);
    QCOMPARE(ik->errors, QStringList());

    // The running leg closed for the fix and entered: the table has its row, calculated.
    const int rivi = rivejaEnnen;
    QCOMPARE(ik->rows(), rivi + 1);
    QCOMPARE(annetut.size(), odotetut.size());
    QCOMPARE(annetut.back().syy, instrumentit::Paattymissyy::kHavainto);
    QCOMPARE(annetut.back().kentat, odotetut.back().kentat);
    QCOMPARE(ik->cell(sheet::kNumero, rivi), QString::number(rivi));
    // The fix sits on that row, where it was taken, continued from.
    const auto& havainnot = ik->w->laskenta().Havainnot();
    QCOMPARE(havainnot.size(), std::size_t{1});
    QCOMPARE(havainnot[0].Rivi, rivi);
    QVERIFY(havainnot[0].Jatka);
    QVERIFY(std::fabs(havainnot[0].Lati - tosi.lati) * 60 < 0.06);
    // Recorded as ordinary commands: the leg's, its calculation, then the fix for its row.
    const auto& tapahtumat = ik->w->komentaja().nauhuri().tapahtumat();
    QVERIFY(tapahtumat.size() > tapahtumia);
    QCOMPARE(tapahtumat.back().toiminto, sheet::Toiminto::HavaittuPaikka);
    QCOMPARE(tapahtumat.back().tekstit.front(), std::to_string(rivi));
    // No leg runs now: the live position is the fix.
    const auto elava = ik->w->instrumentit().elavaPaikka();
    QVERIFY(elava);
    QCOMPARE(elava->lati, havainnot[0].Lati);
    QCOMPARE(elava->longi, havainnot[0].Longi);

    // Saved and opened again in a window of its own: the same table and the same fix.
    const QString polku = dir.filePath(QStringLiteral("havainto.rvl"));
    ik->tallenna(polku);
    QCOMPARE(ik->errors, QStringList());
    const QStringList taulukko = Taulukko(*ik);
    Ikkuna toinen;
    QVERIFY(toinen.activate());
    toinen.avaa(polku);
    QCOMPARE(toinen.errors, QStringList());
    QCOMPARE(Taulukko(toinen), taulukko);
    const auto& avatut = toinen.w->laskenta().Havainnot();
    QCOMPARE(avatut.size(), std::size_t{1});
    QCOMPARE(avatut[0].Rivi, rivi);
    QCOMPARE(avatut[0].Lati, havainnot[0].Lati);
    QCOMPARE(avatut[0].Longi, havainnot[0].Longi);
    QCOMPARE(avatut[0].Jatka, true);

    // Another fix at once: the leg just begun is too short to enter, it runs on, and the
    // fix goes to the last row, whose fix it replaces when the navigator says so.
    QVERIFY(!ik->w->instrumentit().havaintoPaattaisi());
    const float ensimmainen = havainnot[0].Lati;
    QString kysytty;
    watch->expect([&](QWidget* d) {
      QTRY_COMPARE(QApplication::activeWindow(), d);
      QVERIFY(!d->findChild<QLabel*>(QStringLiteral("Havaintoetappi")));
      kirjoitaPaikka(d, tosi.lati + 0.01, tosi.longi);
      QTimer vastaus;
      vastaus.setInterval(10);
      connect(&vastaus, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        vastaus.stop();
        kysytty = box->text();
        QTest::mouseClick(box->findChild<QPushButton*>(QStringLiteral("Kylla")), Qt::LeftButton);
      });
      vastaus.start();
      QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("Kirjaahavainto")),
                        Qt::LeftButton);
      QVERIFY(!d->isVisible());
    });
    ik->get<QAction>("Havaittupaikka1")->trigger();
    QCOMPARE(ik->errors, QStringList());
    QVERIFY2(kysytty.startsWith(QStringLiteral("Rivillä %1 on jo havaittu paikka").arg(rivi)),
             qPrintable(kysytty));
    QCOMPARE(ik->rows(), rivi + 1);
    QCOMPARE(annetut.size(), odotetut.size());
    QCOMPARE(ik->w->laskenta().Havainnot().size(), std::size_t{1});
    QCOMPARE(ik->w->laskenta().Havainnot()[0].Rivi, rivi);
    QCOMPARE(std::lround((ik->w->laskenta().Havainnot()[0].Lati - ensimmainen) * 600), 6L);
  }

  // A fix for an earlier row is a fix of the past: no leg is closed, the fix goes to the
  // row picked.
  void aFixForAnEarlierRowClosesNothing() {
    const Kesken k = kesken(7300);
    QVERIFY(toista(k));
    const int rivit = ik->rows();
    QVERIFY(rivit >= 3);
    const double kulku = ik->w->instrumentit().kulku().matka;
    QVERIFY(kulku > 0.1);
    watch->expect([&](QWidget* d) {
      QTRY_COMPARE(QApplication::activeWindow(), d);
      auto* r = d->findChild<QComboBox*>(QStringLiteral("Havaintorivi"));
      r->setCurrentIndex(0);
      kirjoitaPaikka(d, ik->w->laskenta().PisteLati(1) + 0.01, ik->w->laskenta().PisteLongi(1));
      QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("Kirjaahavainto")),
                        Qt::LeftButton);
      QVERIFY(!d->isVisible());
    });
    ik->get<QAction>("Havaittupaikka1")->trigger();
    QCOMPARE(ik->errors, QStringList());
    QCOMPARE(ik->rows(), rivit);
    QCOMPARE(ik->w->instrumentit().kulku().matka, kulku);
    QCOMPARE(ik->w->laskenta().Havainnot().size(), std::size_t{1});
    QCOMPARE(ik->w->laskenta().Havainnot()[0].Rivi, 1);
  }

  // The route plot during a replay: the running leg dashed to the live position's symbol,
  // the satellite track in its own colour, both framed by the fit and followed by it; the
  // panel names them; zoomed, the view stays; the watch's alarm a red banner.
  void thePlotShowsTheRunningLegAndTheSatelliteTrack() {
    const Kesken k = kesken(4500);
    QVERIFY(toista(k));
    ik->get<QAction>("Reittikuva1")->trigger();
    Reittikuva* r = ik->w->reittikuva();
    QVERIFY(r);
    r->resize(900, 600);
    QCoreApplication::processEvents();
    Reittipohja* pohja = r->pohja();
    QTRY_VERIFY(pohja->elava().etappi);
    QVERIFY(!pohja->elava().satelliitti.empty());
    QVERIFY(pohja->sovitettuna());
    pohja->sovita();
    // The live position is the panel's, to the bit.
    const auto p = ik->w->instrumentit().elavaPaikka();
    QVERIFY(p && p->etappi);
    QCOMPARE(static_cast<float>(pohja->elava().paikka.lati), p->lati);
    QCOMPARE(static_cast<float>(pohja->elava().paikka.longi), p->longi);

    const plot::ElavaLehdella l = plot::Projisoi(pohja->reitti(), pohja->elava());
    const plot::Kehys& kehys = pohja->kehys();
    const plot::Laatikko alue = kehys.piirtoalue();
    const plot::Piste dr = kehys.kuvaan(l.paikka), alku = kehys.kuvaan(l.alku);
    const plot::Piste gps = kehys.kuvaan(l.satelliitti.back());
    QVERIFY(alue.sisaltaa(dr));
    QVERIFY(alue.sisaltaa(gps));
    QVERIFY(std::hypot(dr.x - alku.x, dr.y - alku.y) > 20);
    // Painted: the symbol's colour at the dot, the track's beside its latest point.
    const QImage kuva = pohja->grab().toImage();
    auto lahin = [&](plot::Piste q, const QColor& c, int sade) {
      int paras = 1000;
      for (int dy = -sade; dy <= sade; ++dy)
        for (int dx = -sade; dx <= sade; ++dx) {
          const QColor v = kuva.pixelColor(static_cast<int>(q.x) + dx, static_cast<int>(q.y) + dy);
          paras = std::min(paras, std::abs(v.red() - c.red()) + std::abs(v.green() - c.green()) +
                                      std::abs(v.blue() - c.blue()));
        }
      return paras;
    };
    QVERIFY(lahin(dr, QColor(170, 0, 150), 1) < 40);
    QVERIFY(lahin(gps, QColor(215, 105, 0), 2) < 40);
    // The dashed leg: between its ends some pixels of its colour, some in its gaps (the
    // paper, or the satellite track beneath).
    int vareja = 0, vali = 0;
    for (int i = 10; i <= 90; ++i) {
      const double u = i / 100.0;
      const QColor v = kuva.pixelColor(static_cast<int>(alku.x + u * (dr.x - alku.x)),
                                       static_cast<int>(alku.y + u * (dr.y - alku.y)));
      if (v.red() > 120 && v.green() < 80 && v.blue() > 100)
        ++vareja;
      else
        ++vali;
    }
    QVERIFY2(vareja > 10 && vali > 5, qPrintable(QStringLiteral("%1 %2").arg(vareja).arg(vali)));
    // The panel names both.
    QVERIFY(r->tiedot()->text().contains(QStringLiteral("Laskettu paikka nyt")));
    QVERIFY(r->tiedot()->text().contains(QStringLiteral("Satelliittipaikka")));

    // Zoomed in, the view stays as the values change; fitted again, it frames them.
    pohja->zoomaa(4);
    QVERIFY(!pohja->sovitettuna());
    const plot::Piste keskus = pohja->kehys().keskus();
    const double skaala = pohja->kehys().skaala();
    pohja->elavaMuuttui();
    QCOMPARE(pohja->kehys().keskus().x, keskus.x);
    QCOMPARE(pohja->kehys().skaala(), skaala);
    pohja->sovita();
    QVERIFY(pohja->sovitettuna());

    // The watch's alarm: a red banner at the top of the sheet, the latest position ringed.
    r->asetaHalytys(QStringLiteral("Satelliittipaikka poikkeaa"));
    const QImage halytys = pohja->grab().toImage();
    const plot::Laatikko a = pohja->kehys().piirtoalue();
    const QColor banneri =
        halytys.pixelColor(static_cast<int>((a.x0 + a.x1) / 2) - 40, static_cast<int>(a.y0) + 6);
    QVERIFY2(banneri.red() > 180 && banneri.green() < 60, qPrintable(banneri.name()));
    r->asetaHalytys(QString());
    const QImage ilman = pohja->grab().toImage();
    QCOMPARE(ilman, kuva);

    // The ship sails on 20 miles east: fitted, the view follows; zoomed, it stays.
    plot::Elava siirretty = pohja->elava();
    siirretty.paikka.longi += 20.0 / 60 / std::cos(siirretty.paikka.lati * std::numbers::pi / 180);
    const plot::Kehys ennen = pohja->kehys();
    QVERIFY(!ennen.piirtoalue().sisaltaa(
        ennen.kuvaan(plot::Projisoi(pohja->reitti(), siirretty).paikka)));
    pohja->asetaElava([&siirretty] { return siirretty; });
    const plot::Piste kaukana =
        pohja->kehys().kuvaan(plot::Projisoi(pohja->reitti(), siirretty).paikka);
    QVERIFY(pohja->kehys().piirtoalue().sisaltaa(kaukana));
    pohja->siirra(-300, 0);
    const plot::Piste keskella = pohja->kehys().keskus();
    siirretty.paikka.longi += 20.0 / 60 / std::cos(siirretty.paikka.lati * std::numbers::pi / 180);
    pohja->elavaMuuttui();
    QCOMPARE(pohja->kehys().keskus().x, keskella.x);
  }
};

QTEST_MAIN(TstInstrumentit)
#include "tst_instrumentit.moc"
