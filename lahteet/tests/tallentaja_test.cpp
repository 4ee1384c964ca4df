#include "lahteet/tallentaja.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <filesystem>

#include "lahteet/tiedostolahde.h"
#include "sheet/testing/taysi_levy.h"
#include "vastaanotin.h"

namespace lahteet {
namespace {

using namespace std::literals;
using namespace testing;

QByteArray Tavut(std::string_view s) {
  return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

// The recording's lines read back: the time and the line of each.
std::vector<std::pair<double, std::string>> Rivit(const std::string& tallenne) {
  std::vector<std::pair<double, std::string>> rivit;
  std::string_view loput = tallenne;
  EXPECT_TRUE(loput.starts_with(std::string(kTallenneOtsake) + "\n"));
  loput.remove_prefix(kTallenneOtsake.size() + 1);
  while (!loput.empty()) {
    const std::size_t lf = loput.find('\n');
    EXPECT_NE(lf, std::string_view::npos) << "a line cut short";
    if (lf == std::string_view::npos) break;
    const auto r = LueTallenneRivi(loput.substr(0, lf));
    EXPECT_TRUE(r);
    if (r) rivit.emplace_back(r->aika, std::string(r->rivi));
    loput.remove_prefix(lf + 1);
  }
  return rivit;
}

class TallentajaTest : public ::testing::Test {
 protected:
  std::string polku(const std::string& nimi) const {
    return kansio.path().toStdString() + "/" + nimi;
  }
  QTemporaryDir kansio;
};

// Every received line is recorded with the time of the chunk that ended it, exactly as it
// came, whatever the chunks and bytes; a replay of the recording gives the same lines at the
// same times.
TEST_F(TallentajaTest, RecordsEveryLineAndReplaysIt) {
  const std::string p = polku("tallenne.txt");
  sheet::KirjoitaAtomisesti(p, "vanha tiedosto\n");
  const std::pair<double, std::string> kimput[] = {
      {1.0001, "$IIHDT,1.0,T*00\r\n$IIH"}, {1.5, "DT,2.0,T*00\r"},
      {2.25, "\n\0\0\x01\xff binääri\n"s}, {3.0, std::string(10000, 'Z') + "\r\n$VWVHW"},
      {4.0, ",,T,,M,5.20,N,9.63,K*57"},  // no line end yet when the recording ends
  };
  {
    Tallentaja tallentaja;
    tallentaja.aloita(p);
    EXPECT_TRUE(tallentaja.kaynnissa());
    for (const auto& [aika, tavut] : kimput) tallentaja.kirjaa(Tavut(tavut), aika);
    tallentaja.lopeta();
    EXPECT_FALSE(tallentaja.kaynnissa());
    tallentaja.kirjaa("$IIHDT,3.0,T*00\r\n", 5);  // after the end: not recorded
  }
  const std::vector<std::pair<double, std::string>> odotettu = {
      {1.0, "$IIHDT,1.0,T*00"},
      {2.25, "$IIHDT,2.0,T*00"},
      {2.25, "\0\0\x01\xff binääri"s},
      {3.0, std::string(10000, 'Z')},
      {4.0, "$VWVHW,,T,,M,5.20,N,9.63,K*57"},
  };
  EXPECT_EQ(Rivit(sheet::LueTiedosto(p, 1 << 20)), odotettu);

  TiedostoLahde toisto({.laji = Lahdelaji::Tiedosto, .nimi = p, .nopeus = kNopeinToisto}, {});
  Vastaanotin v(toisto);
  toisto.avaa();
  ASSERT_TRUE(v.odotaTilaa(Lahde::Tila::Suljettu));
  std::vector<std::pair<double, std::string>> toistettu;
  for (const auto& k : v.kimput) {
    std::string_view tavut(k.tavut.constData(), static_cast<std::size_t>(k.tavut.size()));
    while (!tavut.empty()) {
      const std::size_t loppu = tavut.find("\r\n");
      toistettu.emplace_back(k.aika, std::string(tavut.substr(0, loppu)));
      tavut.remove_prefix(loppu + 2);
    }
  }
  EXPECT_EQ(toistettu, odotettu);
}

// A note of the program's own (an alarm) lands as one note line between the lines received
// before and after it, with its time; a line end inside its text does not split it; the
// replay skips it and gives the lines around it as they were.
TEST_F(TallentajaTest, NoteLandsInItsPlaceAndTheReplaySkipsIt) {
  const std::string p = polku("huomautus.txt");
  {
    Tallentaja tallentaja;
    tallentaja.aloita(p);
    tallentaja.kirjaa("$IIHDT,1.0,T*00\r\n$IIH", 1);
    tallentaja.huomauta(1.5, "HÄLYTYS Satelliittipaikka hyppäsi\r\n0,6 M");
    tallentaja.kirjaa("DT,2.0,T*00\r\n", 2);
    tallentaja.lopeta();
    tallentaja.huomauta(3, "HÄLYTYS lopetuksen jälkeen");  // not recorded
  }
  EXPECT_EQ(sheet::LueTiedosto(p, 1 << 20),
            std::string(kTallenneOtsake) +
                "\n1.000 $IIHDT,1.0,T*00\n# 1.500 HÄLYTYS Satelliittipaikka hyppäsi  0,6 M\n"
                "2.000 $IIHDT,2.0,T*00\n");
  TiedostoLahde toisto({.laji = Lahdelaji::Tiedosto, .nimi = p, .nopeus = kNopeinToisto}, {});
  Vastaanotin v(toisto);
  toisto.avaa();
  ASSERT_TRUE(v.odotaTilaa(Lahde::Tila::Suljettu));
  EXPECT_EQ(v.kaikki(), QByteArray("$IIHDT,1.0,T*00\r\n$IIHDT,2.0,T*00\r\n"));
}

// A recording is written out at least once a second, so that it is on the disk while it
// goes on.
TEST_F(TallentajaTest, WrittenOutWhileItGoesOn) {
  const std::string p = polku("tallenne.txt");
  Tallentaja tallentaja;
  tallentaja.aloita(p);
  tallentaja.kirjaa("$IIHDT,1.0,T*00\r\n", 7);
  const auto rivit = [&] { return Rivit(sheet::LueTiedosto(p, 1 << 20)).size(); };
  EXPECT_EQ(rivit(), 0u);
  EXPECT_TRUE(testing::Odota([&] { return rivit() == 1; }, 3 * Tallentaja::kOdotusMs));
  tallentaja.lopeta();
}

// A full disk stops the recording with a notice in Finnish; the file holds whole lines, the
// first ones received and in order; nothing is written after.
TEST_F(TallentajaTest, FullDiskStopsTheRecordingAndLeavesWholeLines) {
  for (const auto& vika : sheet::testing::kLevyviat) {
    if (vika.vapaa < 0) continue;
    SCOPED_TRACE(vika.mika);
    const std::string levynKansio = polku(std::to_string(vika.vapaa));
    std::filesystem::create_directory(levynKansio);
    sheet::testing::TaysiLevy levy(levynKansio);
    const std::string p = levynKansio + "/tallenne.txt";
    Tallentaja tallentaja;
    QSignalSpy keskeytyi(&tallentaja, &Tallentaja::keskeytyi);
    tallentaja.aloita(p);
    if (!levy.Aseta(vika)) continue;
    std::vector<std::pair<double, std::string>> lahetetyt;
    for (int i = 0; i < 2000 && keskeytyi.isEmpty(); ++i) {
      const std::string rivi =
          "$VWVLW," + std::to_string(i) + ".0,N,12.3,N*00 " + std::string(80, 'x');
      tallentaja.kirjaa(Tavut(rivi + "\r\n"), i);
      lahetetyt.emplace_back(i, rivi);
      QCoreApplication::processEvents();
    }
    ASSERT_TRUE(testing::Odota([&] { return !keskeytyi.isEmpty(); }));
    EXPECT_FALSE(tallentaja.kaynnissa());
    EXPECT_EQ(
        keskeytyi.takeFirst().at(0).toString(),
        QString::fromStdString("Instrumenttidatan tallennus pysähtyi. Tiedostoa \"" + p +
                               "\" ei voitu tallentaa: " + sheet::TiedostoSyy(levy.Virhe(vika)) +
                               ". Siihen asti vastaanotetut rivit ovat tiedostossa."));
    levy.Vapauta();
    const auto tallennetut = Rivit(sheet::LueTiedosto(p, 1 << 20));
    EXPECT_LE(tallennetut.size(), lahetetyt.size());
    EXPECT_TRUE(std::equal(tallennetut.begin(), tallennetut.end(), lahetetyt.begin()));
    if (vika.vapaa > 0) {
      EXPECT_GT(tallennetut.size(), 0u);
    }
    tallentaja.kirjaa("$IIHDT,1.0,T*00\r\n", 1e6);
    tallentaja.lopeta();
    EXPECT_EQ(Rivit(sheet::LueTiedosto(p, 1 << 20)), tallennetut);
  }
}

// A recording that cannot begin (the folder cannot be written) says why; the old file stays.
TEST_F(TallentajaTest, UnwritableFolderFailsAtTheStart) {
  const std::string p = polku("ei/ole/tallenne.txt");
  Tallentaja tallentaja;
  try {
    tallentaja.aloita(p);
    ADD_FAILURE() << "began";
  } catch (const sheet::TiedostoVirhe& e) {
    EXPECT_EQ(e.Message(),
              "Tiedostoa \"" + p + "\" ei voitu tallentaa: tiedostoa tai kansiota ei ole");
  }
  EXPECT_FALSE(tallentaja.kaynnissa());
}

}  // namespace
}  // namespace lahteet
