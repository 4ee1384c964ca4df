// The real Signal K server (signalk-server from npm, pinned in scripts/signalk-palvelin)
// between the instruments and the program. The server listens on every interface, so the
// test program runs itself again in a network namespace of its own (`unshare -n`, loopback
// only) and starts one server there for all its cases, its configuration in a folder of
// the test's own. The server reads NMEA 0183 through its own file-stream provider from
// named pipes the test writes when its client has subscribed, so that nothing is lost
// before:
// - the scenario simulator's sentences read through the server give the same measurements
//   in the same order and the same legs as the same sentences read directly, every value
//   of a sentence one delta, none lost; the session recorded and replayed gives the same
//   lines;
// - the server's own sample of a real passage off Hanko (empty heading fields) streamed
//   through: every message read, none bad, the positions where the passage was.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QNetworkInterface>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <cmath>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "instrumentit/etapinmuodostus.h"
#include "instrumentit/signalk.h"
#include "lahteet/instrumenttitallenne.h"
#include "lahteet/signalklahde.h"
#include "lahteet/tallentaja.h"
#include "lahteet/tiedostolahde.h"
#include "omaverkko.h"
#include "vastaanotin.h"

namespace lahteet {
namespace {

using namespace testing;
using namespace instrumentit;

const QString kPalvelin = QStringLiteral(RUVELO_SIGNALK_PALVELIN);
constexpr int kPortti = 3000;

std::vector<std::string> Rivit(const QString& polku) {
  std::vector<std::string> rivit;
  std::ifstream in(polku.toStdString());
  std::string r;
  while (std::getline(in, r)) {
    if (!r.empty() && r.back() == '\r') r.pop_back();
    if (!r.empty()) rivit.push_back(r);
  }
  return rivit;
}

// The receive time both readings are given: the satellites' time of day of the last
// sentence or update that had one (as a plain log's replay takes it), so that the two are
// formed on the same clock whatever the server's pace.
struct Kello {
  double t = 0;
  void Aseta(const Sentence& s) {
    if (s.utc_seconds) t = *s.utc_seconds;
  }
};

struct Tulos {
  std::vector<Sentence> lauseet;  // the measurements, in order
  std::vector<Muodostettu> etapit;
};

Tulos Suoraan(const std::vector<std::string>& rivit) {
  Tulos tulos;
  Reader r;
  Etapinmuodostaja m;
  Kello k;
  Sentence s;
  for (const std::string& rivi : rivit) {
    const Outcome o = r.Read(rivi, s);
    if (o == Outcome::kUsed) {
      k.Aseta(s);
      tulos.lauseet.push_back(s);
    }
    m.Lue(k.t, o, s, tulos.etapit);
  }
  m.Paata(k.t + 1, Paattymissyy::kKomento, tulos.etapit);
  return tulos;
}

Tulos SignalKsta(SignalKReader& r, const std::vector<std::string>& viestit) {
  Tulos tulos;
  Etapinmuodostaja m;
  Kello k;
  std::vector<SignalKUpdate> u;
  for (const std::string& viesti : viestit) {
    r.Read(k.t, viesti, u);
    for (const SignalKUpdate& p : u) {
      if (p.outcome == Outcome::kUsed) {
        k.Aseta(p.sentence);
        tulos.lauseet.push_back(p.sentence);
      }
      m.Lue(k.t, p.outcome, p.sentence, tulos.etapit);
    }
  }
  m.Paata(k.t + 1, Paattymissyy::kKomento, tulos.etapit);
  return tulos;
}

// One server in the namespace for all the cases.
class SignalKPalvelin : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!qEnvironmentVariableIsSet(kOmaVerkko)) return;  // never outside the namespace
    kansio_ = new QTemporaryDir();
    const QDir d(kansio_->path());
    d.mkdir(QStringLiteral("asetukset"));
    for (const char* putki : {"simulaattori.fifo", "plaka.fifo"}) {
      ASSERT_EQ(::mkfifo(d.filePath(putki).toLocal8Bit().constData(), 0600), 0);
    }
    const auto tarjoaja = [&](const char* nimi, int nopeus) {
      return QStringLiteral(
                 R"({"id":"%1","enabled":true,"pipeElements":[{"type":"providers/simple","options":)"
                 R"({"logging":false,"type":"FileStream","subOptions":{"dataType":"NMEA0183",)"
                 R"("filename":"%2","keepRunning":false,"throttleRate":%3}}}]})")
          .arg(nimi, d.filePath(QString(nimi) + ".fifo"))
          .arg(nopeus);
    };
    QFile asetukset(d.filePath(QStringLiteral("asetukset/settings.json")));
    ASSERT_TRUE(asetukset.open(QIODevice::WriteOnly));
    asetukset.write((R"({"mdns":false,"interfaces":{},"pipedProviders":[)" +
                     tarjoaja("simulaattori", 400000) + "," + tarjoaja("plaka", 1000000) + "]}")
                        .toUtf8());
    asetukset.close();

    palvelin_ = new QProcess();
    QProcessEnvironment ymparisto = QProcessEnvironment::systemEnvironment();
    ymparisto.insert(QStringLiteral("PORT"), QString::number(kPortti));
    palvelin_->setProcessEnvironment(ymparisto);
    palvelin_->setProcessChannelMode(QProcess::MergedChannels);
    palvelin_->setStandardOutputFile(d.filePath(QStringLiteral("palvelin.log")));
    palvelin_->start(kPalvelin + "/node_modules/.bin/signalk-server",
                     {QStringLiteral("-c"), d.filePath(QStringLiteral("asetukset"))});
    ASSERT_TRUE(palvelin_->waitForStarted(10000));
    // Listening once a connection is taken (the start takes a few seconds).
    ASSERT_TRUE(Odota(
        [] {
          QTcpSocket s;
          s.connectToHost(QHostAddress::LocalHost, kPortti);
          return s.waitForConnected(200);
        },
        60000))
        << "the server did not start";
  }
  static void TearDownTestSuite() {
    if (palvelin_) {
      palvelin_->terminate();
      if (!palvelin_->waitForFinished(5000)) palvelin_->kill();
      palvelin_->waitForFinished(5000);
    }
    delete palvelin_;
    palvelin_ = nullptr;
    delete kansio_;
    kansio_ = nullptr;
  }
  void SetUp() override {
    if (!qEnvironmentVariableIsSet(kOmaVerkko)) GTEST_SKIP() << "run in the namespace only";
    ASSERT_TRUE(palvelin_ && palvelin_->state() == QProcess::Running);
  }

  // A client connected and subscribed; then `loki` written into the provider's pipe; the
  // messages received until `valmis` holds (or a minute has passed).
  std::vector<std::string> Virta(const char* putki, const QString& loki,
                                 const std::function<bool(const std::vector<std::string>&)>& valmis,
                                 Tallentaja* tallentaja = nullptr) {
    SignalKLahde lahde({.laji = Lahdelaji::SignalK, .nimi = "127.0.0.1", .portti = kPortti});
    std::vector<std::string> viestit;
    Rivittaja rivittaja;
    QObject::connect(
        &lahde, &Lahde::vastaanotettu, &lahde, [&](const QByteArray& tavut, double aika) {
          if (tallentaja) tallentaja->kirjaa(tavut, aika);
          rivittaja.Lisaa(
              std::string_view(tavut.constData(), static_cast<std::size_t>(tavut.size())),
              [&](std::string_view r) { viestit.emplace_back(r); });
        });
    Vastaanotin v(lahde);
    lahde.avaa();
    EXPECT_TRUE(v.odotaTilaa(Tila::Auki, 0, 20000)) << lahde.syy().toStdString();
    // The hello first; the subscription has gone out with the opening.
    EXPECT_TRUE(Odota([&] { return !viestit.empty(); }, 10000));
    QTest::qWait(300);
    QProcess kirjoittaja;
    kirjoittaja.start(QStringLiteral("sh"),
                      {QStringLiteral("-c"), QStringLiteral("cat \"$0\" > \"$1\""), loki,
                       QDir(kansio_->path()).filePath(putki)});
    EXPECT_TRUE(kirjoittaja.waitForStarted(5000));
    EXPECT_TRUE(Odota([&] { return valmis(viestit); }, 60000)) << viestit.size() << " messages";
    kirjoittaja.waitForFinished(60000);
    // Anything after what was waited for would be a message too many.
    QTest::qWait(500);
    lahde.sulje();
    if (const QByteArray talteen = qgetenv("RUVELO_SIGNALK_VIESTIT"); !talteen.isEmpty()) {
      std::ofstream out(talteen.toStdString() + "." + putki);
      for (const std::string& v : viestit) out << v << "\n";
    }
    return viestit;
  }

  static QTemporaryDir* kansio_;
  static QProcess* palvelin_;
};

QTemporaryDir* SignalKPalvelin::kansio_ = nullptr;
QProcess* SignalKPalvelin::palvelin_ = nullptr;

TEST_F(SignalKPalvelin, SimulaattoriSamatEtapitKuinSuoraan) {
  // Three sections, two alterations of course, the heading from a gyro, the log, the
  // satellites' position and time: the sentences the server's parser maps.
  const QDir d(kansio_->path());
  const QString skenaario = d.filePath(QStringLiteral("skenaario.json"));
  {
    QFile f(skenaario);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(R"({"lahto": {"lati": 59.8333333333, "longi": 24.8333333333},
 "alkuaika": "2026-12-16T08:00:00",
 "osuudet": [{"suunta": 70, "nopeus": 6.5, "kesto": 1500}, {"suunta": 120, "nopeus": 6.5, "kesto": 1500},
             {"suunta": 200, "nopeus": 5.8, "kesto": 1200}],
 "kaantymisnopeus": 3, "virta": {"suunta": 135, "nopeus": 0.5}, "eksyma": 0, "eranto": 0,
 "kohina": {"suunta": 0.3, "nopeus": 0.05}, "katkot": [],
 "lauseet": ["HDT", "VLW", "RMC", "ZDA"], "taajuus": 1, "siemen": 7})");
  }
  const QString loki = d.filePath(QStringLiteral("simulaattori.nmea"));
  QProcess simulaattori;
  simulaattori.start(QStringLiteral(RUVELO_PYTHON3), {QStringLiteral(RUVELO_SIMULAATTORI),
                                                      "--skenaario", skenaario, "--nmea", loki});
  ASSERT_TRUE(simulaattori.waitForFinished(60000));
  ASSERT_EQ(simulaattori.exitCode(), 0) << simulaattori.readAllStandardError().toStdString();
  const std::vector<std::string> rivit = Rivit(loki);
  ASSERT_GT(rivit.size(), 16000u);

  std::size_t rmc = 0, zda = 0, hdt = 0, vlw = 0;
  for (const std::string& r : rivit) {
    rmc += r.starts_with("$GPRMC");
    zda += r.starts_with("$GPZDA");
    hdt += r.starts_with("$HEHDT");
    vlw += r.starts_with("$VWVLW");
  }
  ASSERT_EQ(rmc + zda + hdt + vlw, rivit.size());

  const QString tallenne = d.filePath(QStringLiteral("signalk.txt"));
  Tallentaja tallentaja;
  tallentaja.aloita(tallenne.toStdString());
  // The server sends each value in a delta of its own; the last sentence of every second
  // is a ZDA, whose time is the last delta.
  const auto ajat = [](const std::vector<std::string>& v) {
    std::size_t n = 0;
    for (const std::string& m : v) n += m.find("navigation.datetime") != std::string::npos;
    return n;
  };
  const std::vector<std::string> viestit = Virta(
      "simulaattori.fifo", loki,
      [&](const std::vector<std::string>& v) { return ajat(v) >= rmc + zda; }, &tallentaja);
  tallentaja.lopeta();
  // Nothing lost and nothing more: the hello, then HDT's heading, VLW's two distances, RMC's
  // position, course, speed, variation and time, ZDA's time.
  ASSERT_EQ(viestit.size(), 1 + hdt + 2 * vlw + 5 * rmc + zda);

  const Tulos suoraan = Suoraan(rivit);
  SignalKReader r;
  const Tulos sk = SignalKsta(r, viestit);
  EXPECT_EQ(r.counters(SignalKMessage::kHello),
            (SignalKCounters{.received = 1, .used = 0, .bad = 0}));
  const SignalKCounters deltat = r.counters(SignalKMessage::kDelta);
  EXPECT_EQ(deltat.received, viestit.size() - 1);
  EXPECT_EQ(deltat.bad, 0u);
  EXPECT_EQ(r.source(SignalKPath::kHeadingTrue), "simulaattori.HE");
  EXPECT_EQ(r.source(SignalKPath::kPosition), "simulaattori.GP");

  // The same measurements in the same order, value by value (the server's SI units and
  // back: its conversions are good to about 1e-9 of the value, its knots to 3e-7); the times of day
  // without the repeats of one moment.
  const auto jono = [](const Tulos& t, std::optional<double> Sentence::*arvo) {
    std::vector<double> j;
    for (const Sentence& s : t.lauseet) {
      if (!(s.*arvo)) continue;
      if (arvo == &Sentence::utc_seconds && !j.empty() && j.back() == *(s.*arvo)) continue;
      j.push_back(*(s.*arvo));
    }
    return j;
  };
  for (const auto& [nimi, arvo] :
       std::initializer_list<std::pair<const char*, std::optional<double> Sentence::*>>{
           {"heading", &Sentence::heading_true},
           {"log", &Sentence::log_total},
           {"latitude", &Sentence::latitude},
           {"longitude", &Sentence::longitude},
           {"cog", &Sentence::cog_true},
           {"sog", &Sentence::sog},
           {"utc", &Sentence::utc_seconds}}) {
    SCOPED_TRACE(nimi);
    const std::vector<double> a = jono(sk, arvo), b = jono(suoraan, arvo);
    ASSERT_EQ(a.size(), b.size());
    ASSERT_FALSE(a.empty());
    for (std::size_t i = 0; i < a.size(); ++i)
      ASSERT_NEAR(a[i], b[i], 1e-9 + 1e-6 * std::abs(b[i])) << i;
  }
  // Every position with the satellites' time of its sentence, as the NMEA reader gives it.
  std::vector<std::pair<double, double>> paikat[2];
  for (int k = 0; k < 2; ++k) {
    for (const Sentence& s : (k ? suoraan : sk).lauseet) {
      if (s.latitude) paikat[k].emplace_back(*s.latitude, s.utc_seconds.value_or(-1));
    }
  }
  ASSERT_EQ(paikat[0].size(), rmc);
  for (std::size_t i = 0; i < rmc; ++i) ASSERT_EQ(paikat[0][i].second, paikat[1][i].second) << i;

  // The same legs: the alterations and the end, each text as it is entered. The log reads
  // to 0,01 M, so a leg's distance so far may end exactly half-way between two tenths; there
  // the server's metres (good to 1e-9) may round it the other way, the next leg carrying it
  // back. Anywhere else the texts are the same.
  ASSERT_EQ(sk.etapit.size(), suoraan.etapit.size());
  ASSERT_GE(sk.etapit.size(), 3u);
  const auto matka = [](const Muodostettu& e) {
    return std::stod(QString::fromStdString(e.kentat[1].second).replace(',', '.').toStdString());
  };
  double mitattu = 0, annettuSk = 0, annettuSuoraan = 0;
  for (std::size_t i = 0; i < sk.etapit.size(); ++i) {
    SCOPED_TRACE(i);
    const Muodostettu& a = sk.etapit[i];
    const Muodostettu& b = suoraan.etapit[i];
    EXPECT_EQ(a.syy, b.syy);
    ASSERT_EQ(a.kentat.size(), b.kentat.size());
    for (std::size_t k = 0; k < a.kentat.size(); ++k) {
      if (k != 1) {
        EXPECT_EQ(a.kentat[k], b.kentat[k]) << k;
      }
    }
    mitattu += b.matka;
    annettuSk += matka(a);
    annettuSuoraan += matka(b);
    if (a.kentat[1] != b.kentat[1]) {
      EXPECT_NEAR(std::abs(mitattu * 10 - std::floor(mitattu * 10) - 0.5), 0, 1e-6) << mitattu;
    }
    EXPECT_NEAR(annettuSk, annettuSuoraan, 0.1 + 1e-9);
    EXPECT_NEAR(a.matka, b.matka, 1e-6);
    EXPECT_NEAR(a.tosisuunta, b.tosisuunta, 1e-6);
  }
  EXPECT_EQ(sk.etapit[0].syy, Paattymissyy::kKaanto);

  // The session recorded and replayed: the same lines, each a message.
  TiedostoLahde toisto(
      {.laji = Lahdelaji::Tiedosto, .nimi = tallenne.toStdString(), .nopeus = kNopeinToisto}, {});
  Vastaanotin v(toisto);
  toisto.avaa();
  ASSERT_TRUE(v.odotaTilaa(Tila::Suljettu, 0, 30000));
  std::vector<std::string> toistetut;
  Rivittaja rivittaja;
  rivittaja.Lisaa(v.kaikki().toStdString(), [&](std::string_view r) { toistetut.emplace_back(r); });
  EXPECT_EQ(toistetut, viestit);
}

TEST_F(SignalKPalvelin, OikeaMatkaHangonEdustalla) {
  // The first quarter of the sample, a good hour of the passage.
  const QString koko = kPalvelin + "/node_modules/signalk-server/samples/plaka.log";
  const QString osa = QDir(kansio_->path()).filePath(QStringLiteral("plaka.log"));
  const std::vector<std::string> kaikki = Rivit(koko);
  ASSERT_GT(kaikki.size(), 100000u);
  std::size_t gll = 0;
  {
    std::ofstream out(osa.toStdString(), std::ios::binary);
    for (std::size_t i = 0; i < 30000; ++i) {
      out << kaikki[i] << "\r\n";
      gll += kaikki[i].starts_with("$GPGLL");
    }
  }
  ASSERT_GT(gll, 1000u);
  // The passage's last GLL position seen: done.
  const auto omat = [](const std::vector<std::string>& v) {
    std::vector<std::string> o{v.at(0)};  // the hello
    for (const std::string& m : v)
      if (m.find(R"("label":"plaka")") != std::string::npos) o.push_back(m);
    return o;
  };
  const std::vector<std::string> viestit =
      Virta("plaka.fifo", osa, [&](const std::vector<std::string>& v) {
        std::size_t n = 0;
        for (const std::string& m : v) n += m.find(R"("sentence":"GLL")") != std::string::npos;
        return n >= gll;
      });
  // The server first sends the values it holds from the case before (its cache, the
  // simulator's): left out, the passage's own read.
  const std::vector<std::string> plaka = omat(viestit);
  ASSERT_GT(plaka.size(), 5000u);
  SignalKReader r;
  std::vector<SignalKUpdate> u;
  std::size_t paikkoja = 0, suuntia = 0, nopeuksia = 0;
  for (const std::string& m : plaka) {
    r.Read(0, m, u);
    for (const SignalKUpdate& p : u) {
      const Sentence& s = p.sentence;
      if (s.latitude) {
        ++paikkoja;
        EXPECT_TRUE(*s.latitude > 59.7 && *s.latitude < 60.2 && *s.longitude > 22.8 &&
                    *s.longitude < 23.7)
            << *s.latitude << " " << *s.longitude;
      }
      suuntia += s.heading_true.has_value() || s.heading_magnetic.has_value();
      nopeuksia += s.water_speed.has_value();
    }
  }
  const SignalKCounters delta = r.counters(SignalKMessage::kDelta);
  EXPECT_EQ(delta.received, plaka.size() - 1);
  EXPECT_EQ(delta.used, plaka.size() - 1);
  EXPECT_EQ(delta.bad, 0u);
  EXPECT_EQ(paikkoja, gll);
  EXPECT_EQ(suuntia, 0u);  // its heading fields are empty
  EXPECT_GT(nopeuksia, 1000u);
  std::printf("plaka: %zu messages, %zu positions, %zu speeds through the water\n", plaka.size(),
              paikkoja, nopeuksia);
}

// Outside the namespace: the cases above run again inside one of the test's own.
TEST(SignalKPalvelinNimiavaruudessa, Ajetaan) {
  if (qEnvironmentVariableIsSet(kOmaVerkko)) GTEST_SKIP() << "inside already";
  if (!QFile::exists(kPalvelin + "/node_modules/.bin/signalk-server")) {
    GTEST_SKIP() << "the Signal K server is not installed (scripts/deps installs it)";
  }
  if (const auto syy = EiOmaaVerkkoa())
    GTEST_SKIP() << "no network namespace of its own here: " << *syy;
  const Ajo lapsi = AjaOmassaVerkossa("SignalKPalvelin.*", 170000);
  ASSERT_TRUE(lapsi.paattyi);
  EXPECT_EQ(lapsi.koodi, 0) << lapsi.tuloste;
  EXPECT_NE(lapsi.tuloste.find("[  PASSED  ] 2 tests"), std::string::npos) << lapsi.tuloste;
  std::printf("%s", lapsi.tuloste.c_str());
}

}  // namespace
}  // namespace lahteet
