// The ship's instruments at the real window: the scenario simulator's sentences reach the
// window through a real source (a recording, a plain NMEA 0183 log and a recording of a
// Signal K session replayed as fast as possible; UDP datagrams on loopback), the legs formed are entered into the table and
// calculated, and the table equals the same legs typed by hand into a window of its own;
// the positions lie within the fields' rounding of the simulator's true track. What the
// navigator is typing meanwhile stays as it was, with the focus and the cursor.
#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QHostAddress>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <numbers>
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
#include "ui/tests/ikkunatesti.h"
#include "ui/tiedostokomennot.h"

namespace {

using instrumentit::Muodostettu;

using instrumentit::simulointi::Jaljella;
using instrumentit::simulointi::Piste;

bool Simuloi(const QStringList& valinnat) {
  QString komento = QStringLiteral(RUVELO_PYTHON3 " " RUVELO_SIMULAATTORI);
  for (const QString& v : valinnat) komento += u' ' + v;
  return std::system(komento.toLocal8Bit().constData()) == 0;
}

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

// The table's texts, row by row.
QStringList Taulukko(const Ikkuna& w) {
  QStringList rivit;
  for (int r = 0; r < w.rows(); ++r) {
    QStringList solut;
    for (int c = 0; c < sheet::kColumns; ++c) solut << w.cell(c, r);
    rivit << solut.join(u'|');
  }
  return rivit;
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
    ik->w->tiedostot().setValitsin(
        [&](QWidget*, const Tiedostokomennot::Kysely&) { return tallennettu; });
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

  // The real program's path on the network: the window listens on a free UDP port of
  // loopback, the simulator's two sections (an alteration of course between them, no
  // current) are sent to 127.0.0.1 forty times faster than sailed (the receive clock runs
  // 1/40 of the simulator's: the log gives the distance, the time fields are short), the
  // alteration closes the first leg and "Päätä etappi" the second; the table equals the
  // legs typed by hand and the positions follow the true track.
  void udp() {
    constexpr double kKerroin = 40;
    const QString skenaario = dir.filePath(QStringLiteral("udp.json"));
    {
      QFile f(skenaario);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(R"({"lahto": {"lati": 59.8333333333, "longi": 24.8333333333},
 "alkuaika": "2026-12-16T08:00:00",
 "osuudet": [{"suunta": 70, "nopeus": 10, "kesto": 2800},
             {"suunta": 160, "nopeus": 10, "kesto": 2800}],
 "kaantymisnopeus": 3, "virta": {"suunta": 0, "nopeus": 0}, "eksyma": 0, "eranto": 0,
 "kohina": {"suunta": 0.2, "nopeus": 0.05}, "katkot": [],
 "lauseet": ["HDT", "VLW"], "taajuus": 1, "siemen": 3})");
    }
    const QString tallenne = dir.filePath(QStringLiteral("udp.txt"));
    const QString jalki = dir.filePath(QStringLiteral("udpjalki.csv"));
    QVERIFY(Simuloi({"--skenaario", skenaario, "--tallenne", tallenne, "--jalki", jalki}));
    // The lines by their time.
    std::vector<std::pair<double, QByteArray>> rivit;
    {
      std::ifstream in(tallenne.toStdString());
      std::string rivi;
      while (std::getline(in, rivi)) {
        if (const auto r = instrumentit::ReadRecordedLine(rivi))
          rivit.emplace_back(
              r->seconds,
              QByteArray(r->sentence.data(), static_cast<qsizetype>(r->sentence.size())) + "\r\n");
      }
    }
    QVERIFY(!rivit.empty());

    // A free port of loopback.
    quint16 portti = 0;
    {
      QUdpSocket s;
      QVERIFY(s.bind(QHostAddress::LocalHost, 0));
      portti = s.localPort();
    }
    lahto(*ik);
    std::vector<Muodostettu> annetut;
    connect(&ik->w->instrumentit(), &Instrumenttiohjain::etappiAnnettu, this,
            [&](const Muodostettu& e) { annetut.push_back(e); });
    QVERIFY(ik->w->avaaInstrumentit(lahteet::LueLahde("udp:" + std::to_string(portti))));
    QTRY_COMPARE(ik->w->instrumentit().lahde()->tila(), lahteet::Lahde::Tila::Auki);

    // Sent as the simulator's clock comes round, each second's lines one datagram.
    QUdpSocket lahettaja;
    const double alku = lahteet::Lahde::Vastaanottoaika();
    std::size_t seuraava = 0;
    QTimer ajastin;
    connect(&ajastin, &QTimer::timeout, this, [&] {
      const double nyt = (lahteet::Lahde::Vastaanottoaika() - alku) * kKerroin;
      while (seuraava < rivit.size() && rivit[seuraava].first <= nyt) {
        QByteArray datagrammi;
        const double t = rivit[seuraava].first;
        while (seuraava < rivit.size() && rivit[seuraava].first == t)
          datagrammi += rivit[seuraava++].second;
        lahettaja.writeDatagram(datagrammi, QHostAddress::LocalHost, portti);
      }
    });
    ajastin.start(5);
    QTRY_VERIFY_WITH_TIMEOUT(seuraava == rivit.size(), 300000);
    ajastin.stop();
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
    for (Muodostettu& e : annetut) e.loppu = (e.loppu - alku);
    paikat(annetut, jalki, kKerroin);
  }
};

QTEST_MAIN(TstInstrumentit)
#include "tst_instrumentit.moc"
