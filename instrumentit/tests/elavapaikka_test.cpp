// The live dead-reckoning position: from the last calculated row (or its fix when the
// reckoning continues from it) the running leg along its mean heading with the leeway, and
// the current over its time; across 180° given on the other side; nothing before a position.
#include "instrumentit/elavapaikka.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "sheet/havainto.h"
#include "sheet/memory_view.h"
#include "sheet/sheet.h"
#include "sheet/testing/typing.h"

namespace instrumentit {
namespace {

using sheet::testing::Leg;

struct Tapaus {
  const char* nimi;
  std::vector<const char*> lahto{};  // the departure's six fields; none: no departure
  std::vector<Leg> etapit{};         // accepted and calculated
  std::vector<Leg> laskematta{};     // accepted after the calculation
  // A fix for the last calculated row, this many minutes north and east of its position.
  std::optional<std::pair<float, float>> havainto{};
  bool jatka = false;
  std::optional<double> tosisuunta{};
  double matka = 0, aika = 0;  // the running leg: miles, seconds
  Kasiarvot kasi{};
  // Expected: the row, and the live position's miles north and east of the leg's start.
  int rivi = 0;
  double pohjoiseen = 0, itaan = 0;
};

void PrintTo(const Tapaus& c, std::ostream* os) {
  *os << c.nimi;
}

class ElavapaikkaTest : public ::testing::TestWithParam<Tapaus> {};

TEST_P(ElavapaikkaTest, TheRunningLegLaidOffFromTheLastPosition) {
  const Tapaus& c = GetParam();
  sheet::MemoryView v;
  sheet::Laskenta s(v);
  s.FormCreate();
  Etapinmuodostaja::Kulku k;
  k.tosisuunta = c.tosisuunta;
  k.matka = c.matka;
  k.aika = c.aika;
  if (c.lahto.empty()) {
    EXPECT_FALSE(LaskeElavaPaikka(s, k, c.kasi));
    return;
  }
  sheet::testing::TypeDeparture(v, s, c.lahto[0], c.lahto[1], c.lahto[2], c.lahto[3], c.lahto[4],
                                c.lahto[5]);
  for (const Leg& l : c.etapit) sheet::testing::TypeLeg(v, s, l);
  if (!c.etapit.empty()) s.LaskenappiClick();
  for (const Leg& l : c.laskematta) sheet::testing::TypeLeg(v, s, l);
  float alkuLati = s.PisteLati(c.rivi), alkuLongi = s.PisteLongi(c.rivi);
  if (c.havainto) {
    sheet::Havainto h{.Rivi = c.rivi,
                      .Lati = alkuLati + c.havainto->first / 60,
                      .Longi = alkuLongi + c.havainto->second / 60,
                      .Jatka = c.jatka};
    s.KirjaaHavainto(sheet::HavainnonTekstit(h));
    const sheet::Havainto& kept = s.Havainnot().back();
    if (c.jatka) {
      alkuLati = kept.Lati;
      alkuLongi = kept.Longi;
    }
  }
  const auto p = LaskeElavaPaikka(s, k, c.kasi);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->rivi, c.rivi);
  EXPECT_EQ(p->alkuLati, alkuLati);
  EXPECT_EQ(p->alkuLongi, alkuLongi);
  EXPECT_EQ(p->etappi, c.tosisuunta && c.matka > 0);
  const double rad = std::numbers::pi / 180;
  const double dn = (p->lati - alkuLati) * 60;
  double dl = p->longi - alkuLongi;
  if (dl > 180) dl -= 360;
  if (dl < -180) dl += 360;
  const double de = dl * 60 * std::cos((p->lati + alkuLati) / 2 * rad);
  EXPECT_NEAR(dn, c.pohjoiseen, 0.01);
  EXPECT_NEAR(de, c.itaan, 0.01);
  EXPECT_LE(std::fabs(p->longi), 180.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Tapaukset, ElavapaikkaTest,
    ::testing::Values(
        Tapaus{.nimi = "noDeparture"},
        Tapaus{.nimi = "departureOnlyNoLeg", .lahto = {"60", "00,0", "N", "025", "00,0", "E"}},
        Tapaus{.nimi = "eastSixMiles",
               .lahto = {"60", "00,0", "N", "025", "00,0", "E"},
               .etapit = {{.matka = "10,0", .ks = "0  "}},
               .tosisuunta = 90.0,
               .matka = 6,
               .aika = 3600,
               .rivi = 1,
               .itaan = 6},
        // The leeway turns the heading 80° into the course 90°; a current setting south at
        // 2,0 kn for half an hour drifts a mile.
        Tapaus{.nimi = "leewayAndCurrent",
               .lahto = {"60", "00,0", "N", "025", "00,0", "E"},
               .etapit = {{.matka = "10,0", .ks = "0  "}},
               .tosisuunta = 80.0,
               .matka = 5,
               .aika = 1800,
               .kasi = {.sorto = 10, .virranSuunta = 180, .virranNopeus = 20},
               .rivi = 1,
               .pohjoiseen = -1,
               .itaan = 5},
        // A leg accepted after the calculation has no position: the last calculated row.
        Tapaus{.nimi = "uncalculatedRowsWait",
               .lahto = {"60", "00,0", "N", "025", "00,0", "E"},
               .etapit = {{.matka = "10,0", .ks = "0  "}},
               .laskematta = {{.matka = "05,0", .ks = "90 "}},
               .tosisuunta = 0.0,
               .matka = 2,
               .aika = 1200,
               .rivi = 1,
               .pohjoiseen = 2},
        // From the fix when the reckoning continues from it, else from the table's position.
        Tapaus{.nimi = "fromTheFixContinuedFrom",
               .lahto = {"60", "00,0", "N", "025", "00,0", "E"},
               .etapit = {{.matka = "10,0", .ks = "0  "}},
               .havainto = std::pair{1.5f, -2.0f},
               .jatka = true,
               .tosisuunta = 0.0,
               .matka = 3,
               .aika = 1800,
               .rivi = 1,
               .pohjoiseen = 3},
        Tapaus{.nimi = "fromThePositionWhenNotContinued",
               .lahto = {"60", "00,0", "N", "025", "00,0", "E"},
               .etapit = {{.matka = "10,0", .ks = "0  "}},
               .havainto = std::pair{1.5f, -2.0f},
               .jatka = false,
               .tosisuunta = 0.0,
               .matka = 3,
               .aika = 1800,
               .rivi = 1,
               .pohjoiseen = 3},
        // East over the 180° meridian: the position is given west of it.
        Tapaus{.nimi = "across180",
               .lahto = {"00", "30,0", "S", "179", "55,0", "E"},
               .etapit = {{.matka = "01,0", .ks = "90 "}},
               .tosisuunta = 90.0,
               .matka = 12,
               .aika = 7200,
               .rivi = 1,
               .itaan = 12}),
    [](const ::testing::TestParamInfo<Tapaus>& i) { return std::string(i.param.nimi); });

}  // namespace
}  // namespace instrumentit
