#include "lahteet/tiedostolahde.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTimer>
#include <charconv>
#include <fstream>

#include "lahteet/instrumenttitallenne.h"
#include "vastaanotin.h"

namespace lahteet {
namespace {

using namespace testing;

class TiedostoLahdeTest : public ::testing::Test {
 protected:
  std::string kirjoita(const std::string& nimi, const std::string& sisalto) {
    const std::string polku = kansio.path().toStdString() + "/" + nimi;
    std::ofstream(polku, std::ios::binary) << sisalto;
    return polku;
  }
  // A recording of the program's own: `n` lines `$IIHDT,<i>,T` every `vali` seconds from
  // 100 s, three lines sharing each time when `kolmittain`.
  static std::string Tallenne(int n, double vali, bool kolmittain = false) {
    std::string t(kTallenneOtsake);
    t += '\n';
    for (int i = 0; i < n; ++i) {
      LisaaTallenneRivi(t, 100 + (kolmittain ? i / 3 : i) * vali,
                        "$IIHDT," + std::to_string(i) + ",T");
    }
    return t;
  }
  QTemporaryDir kansio;
};

// A recording replayed at 100 times its pace gives its lines in order, with their recorded
// times and CR LF, each no sooner than its turn; the replay then closes and says so.
TEST_F(TiedostoLahdeTest, RecordingAt100TimesKeepsOrderAndTimes) {
  const std::string polku = kirjoita("matka.txt", Tallenne(60, 0.25));
  const std::unique_ptr<Lahde> l = LuoLahde(LueLahde("file:" + polku + ":100"));
  Lahde& lahde = *l;
  Vastaanotin v(lahde);
  const double alku = Lahde::Vastaanottoaika();
  lahde.avaa();
  EXPECT_EQ(lahde.syy(), QString::fromStdString("Toistetaan tiedostoa " + polku +
                                                " 100-kertaisella nopeudella"));
  ASSERT_TRUE(v.odotaTilaa(Tila::Suljettu));
  EXPECT_EQ(lahde.syy(), QString::fromStdString("Tiedosto " + polku + " toistettu loppuun"));
  ASSERT_EQ(v.kimput.size(), 60u);
  for (int i = 0; i < 60; ++i) {
    const auto& k = v.kimput[static_cast<std::size_t>(i)];
    EXPECT_EQ(k.tavut, QByteArray("$IIHDT,") + QByteArray::number(i) + ",T\r\n");
    EXPECT_DOUBLE_EQ(k.aika, 100 + i * 0.25);
    // The line's turn: a quarter second of the recording is 2.5 ms of the replay.
    EXPECT_GE(k.saapui - alku, i * 0.0025 - 0.0005) << i;
  }
  EXPECT_DOUBLE_EQ(lahde.kello(), 100 + 59 * 0.25);
}

// As fast as possible: a recording of an hour is replayed at once, the lines of the same
// time as one chunk, and the event loop runs between chunks.
TEST_F(TiedostoLahdeTest, AsFastAsPossibleGivesChunksAndLetsTheLoopRun) {
  const int n = 3 * TiedostoLahde::kRivejaKerralla + 3;
  const std::string polku = kirjoita("tunti.txt", Tallenne(n, 3600.0 / n, true));
  TiedostoLahde lahde({.laji = Lahdelaji::Tiedosto, .nimi = polku, .nopeus = kNopeinToisto}, {});
  Vastaanotin v(lahde);
  std::vector<std::size_t> kierrokset;  // the chunks given when the event loop ran
  QTimer kierros;
  QObject::connect(&kierros, &QTimer::timeout, [&] { kierrokset.push_back(v.kimput.size()); });
  kierros.start(0);
  lahde.avaa();
  ASSERT_TRUE(v.odotaTilaa(Tila::Suljettu, 0, 20000));
  kierros.stop();
  ASSERT_EQ(v.kimput.size(), static_cast<std::size_t>(n / 3));
  for (std::size_t i = 0; i < v.kimput.size(); ++i) {
    const auto& k = v.kimput[i];
    ASSERT_EQ(k.tavut, "$IIHDT," + QByteArray::number(3 * i) + ",T\r\n$IIHDT," +
                           QByteArray::number(3 * i + 1) + ",T\r\n$IIHDT," +
                           QByteArray::number(3 * i + 2) + ",T\r\n");
  }
  // The loop ran while the replay was half done.
  EXPECT_TRUE(std::any_of(kierrokset.begin(), kierrokset.end(),
                          [&](std::size_t k) { return k > 0 && k < v.kimput.size(); }));
}

// A plain NMEA log is given exactly as its bytes are, timed by its own sentences: the lines
// before the first time at once at 0, a line without a time at the time before it, a time
// going back (past midnight) holding the clock where it was.
TEST_F(TiedostoLahdeTest, PlainLogIsTimedByItsOwnSentences) {
  const std::string loki =
      "$IIHDT,1.0,T*00\r\n"
      "$IIHDT,2.0,T*00\r\n"
      "$GPZDA,235958\r\n"  // the first time: 0 on the replay's clock
      "$IIHDT,3.0,T*00\n"
      "$GPZDA,235959\r\n"
      "$IIHDT,4.0,T*00\r\n"
      "$GPZDA,000000\r\n"  // midnight: back 86399 s
      "$GPZDA,000001\r\n"
      "$IIHDT,5.0,T*00";  // no line end at the end
  // The test's stand-in for the sentence reader: the seconds of the day of a ZDA.
  const Rivinaika aikaLauseesta = [](std::string_view rivi) -> std::optional<double> {
    if (!rivi.starts_with("$GPZDA,")) return std::nullopt;
    const int hhmmss = std::stoi(std::string(rivi.substr(7, 6)));
    return hhmmss / 10000 * 3600 + hhmmss / 100 % 100 * 60 + hhmmss % 100;
  };
  const std::string polku = kirjoita("loki.nmea", loki);
  TiedostoLahde lahde({.laji = Lahdelaji::Tiedosto, .nimi = polku, .nopeus = 100}, aikaLauseesta);
  Vastaanotin v(lahde);
  lahde.avaa();
  ASSERT_TRUE(v.odotaTilaa(Tila::Suljettu));
  EXPECT_EQ(v.kaikki().toStdString(), loki);
  std::vector<std::pair<double, std::string>> kimput;
  for (const auto& k : v.kimput) kimput.emplace_back(k.aika, k.tavut.toStdString());
  EXPECT_EQ(kimput, (std::vector<std::pair<double, std::string>>{
                        {0,
                         "$IIHDT,1.0,T*00\r\n$IIHDT,2.0,T*00\r\n$GPZDA,235958\r\n"
                         "$IIHDT,3.0,T*00\n"},
                        {1, "$GPZDA,235959\r\n$IIHDT,4.0,T*00\r\n$GPZDA,000000\r\n"},
                        {2, "$GPZDA,000001\r\n$IIHDT,5.0,T*00"},
                    }));
}

// Noise in a recording (NUL bytes, binary, a line of 10 kB, a line that lost its time) is
// replayed unharmed.
TEST_F(TiedostoLahdeTest, NoiseInARecordingArrivesUnharmed) {
  using namespace std::literals;
  const std::string rivit[] = {"\0\0\0$IIHDT,1.0,T*00"s, "\x01\xfe\xff\r\x7f"s,
                               std::string(10000, 'Z'), "ei aikaa"};
  std::string tallenne(kTallenneOtsake);
  tallenne += '\n';
  for (int i = 0; i < 3; ++i) LisaaTallenneRivi(tallenne, i, rivit[i]);
  tallenne += "# huomautus\n" + rivit[3] + "\n";
  const std::string polku = kirjoita("roska.txt", tallenne);
  TiedostoLahde lahde({.laji = Lahdelaji::Tiedosto, .nimi = polku, .nopeus = kNopeinToisto}, {});
  Vastaanotin v(lahde);
  lahde.avaa();
  ASSERT_TRUE(v.odotaTilaa(Tila::Suljettu));
  QByteArray odotettu;
  for (const auto& r : rivit)
    odotettu += QByteArray(r.data(), static_cast<qsizetype>(r.size())) + "\r\n";
  EXPECT_EQ(v.kaikki(), odotettu);
  EXPECT_EQ(v.kimput.back().aika, 2);  // the line without a time, at the time before it
}

TEST_F(TiedostoLahdeTest, MissingFileFails) {
  const std::string polku = kansio.path().toStdString() + "/ei-ole.txt";
  TiedostoLahde lahde({.laji = Lahdelaji::Tiedosto, .nimi = polku}, {});
  lahde.avaa();
  EXPECT_EQ(lahde.tila(), Tila::Virhe);
  EXPECT_EQ(lahde.syy(),
            QString::fromStdString("Tiedostoa \"" + polku +
                                   "\" ei voitu avata: tiedostoa tai kansiota ei ole"));
}

// Closed in the middle, the replay gives nothing more.
TEST_F(TiedostoLahdeTest, ClosedReplayStops) {
  const std::string polku = kirjoita("matka.txt", Tallenne(100, 1));
  TiedostoLahde lahde({.laji = Lahdelaji::Tiedosto, .nimi = polku, .nopeus = 100}, {});
  Vastaanotin v(lahde);
  lahde.avaa();
  ASSERT_TRUE(v.odotaTavuja(1));
  lahde.sulje();
  const std::size_t annettu = v.kimput.size();
  QTest::qWait(50);
  EXPECT_EQ(v.kimput.size(), annettu);
  EXPECT_LT(annettu, 100u);
  EXPECT_EQ(lahde.tila(), Tila::Suljettu);
}

}  // namespace
}  // namespace lahteet
