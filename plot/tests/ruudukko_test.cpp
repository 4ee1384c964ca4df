/*
 * Checks the graticule and scale bar computed for a chart view, from the parts up to the whole.
 * Tables first pin the step between lines and the label texts; the view test then converts each
 * drawn line back from pixels to coordinates and uses those same label functions as its reference.
 * The scale bar is measured against the Mercator projection itself. The decimal separator is state
 * shared between tests, so the one that changes it puts the comma back.
 */
#include "plot/ruudukko.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "nav/numtext.h"

namespace plot {
namespace {

// A step is wide enough when step times pixels per minute reaches 90: at 3 pixels per minute, 30
// minutes give exactly 90. At 0.001 even the largest step, 1800, gives only 1.8 pixels and is
// still the answer.
struct AskelTapaus {
  const char* name;
  double pikselit;  // pixels per minute
  double odotettu;  // minutes
};

// clang-format off
const AskelTapaus kAskeleet[] = {
  {"whole_world", 0.001, 1800},
  {"ocean", 0.05, 1800},
  {"sea", 0.4, 300},
  {"coast", 3, 30},
  {"harbour_approach", 10, 10},
  {"harbour", 100, 1},
  {"berth", 500, 0.2},
  {"closest", 5000, 0.1},
};
// clang-format on

class AskelTest : public testing::TestWithParam<AskelTapaus> {};

TEST_P(AskelTest, IsTheSmallestRoundStepWideEnough) {
  const AskelTapaus& c = GetParam();
  EXPECT_DOUBLE_EQ(Askel(c.pikselit, 90), c.odotettu);
}

INSTANTIATE_TEST_SUITE_P(Zoomit, AskelTest, testing::ValuesIn(kAskeleet),
                         [](const auto& i) { return std::string(i.param.name); });

struct Nimike {
  const char* name;
  bool lati;
  // Signed tenths of a minute, 600 to a degree: 36305 is 60 degrees 30,5 minutes. Longitudes fold
  // by whole turns, so 114000, or 190 degrees, reads W170, while 108000 and -108000 both read
  // E180.
  long long kymmenykset;
  const char* odotettu;
};

// clang-format off
const Nimike kNimikkeet[] = {
  {"north_60_30_5", true, 60 * 600 + 305, "N60\xC2\xB0" "30,5'"},
  {"equator", true, 0, "N0\xC2\xB0" "0,0'"},
  {"just_south", true, -5, "S0\xC2\xB0" "0,5'"},
  {"south_85", true, -85 * 600, "S85\xC2\xB0" "0,0'"},
  {"greenwich", false, 0, "E0\xC2\xB0" "0,0'"},
  {"east_25_10", false, 25 * 600 + 100, "E25\xC2\xB0" "10,0'"},
  {"date_line", false, 108000, "E180\xC2\xB0" "0,0'"},
  {"date_line_from_the_west", false, -108000, "E180\xC2\xB0" "0,0'"},
  {"past_the_date_line", false, 108000 + 6000, "W170\xC2\xB0" "0,0'"},
  {"second_turn", false, 216000 + 301, "E0\xC2\xB0" "30,1'"},
  {"west_0_0_1", false, -1, "W0\xC2\xB0" "0,1'"},
};
// clang-format on

class NimikeTest : public testing::TestWithParam<Nimike> {};

TEST_P(NimikeTest, IsWrittenInThePositionNotation) {
  const Nimike& c = GetParam();
  EXPECT_EQ(c.lati ? LatiTeksti(c.kymmenykset) : LongiTeksti(c.kymmenykset), c.odotettu);
}

INSTANTIATE_TEST_SUITE_P(Nimikkeet, NimikeTest, testing::ValuesIn(kNimikkeet),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(NimikeTest, FollowsTheDecimalSeparator) {
  nav::SetDecimalSeparator('.');
  EXPECT_EQ(LatiTeksti(60 * 600 + 305),
            "N60\xC2\xB0"
            "30.5'");
  // The setting outlives this test, and the other expected labels are written with a comma. A
  // failed EXPECT_EQ does not return, so this line is still reached.
  nav::SetDecimalSeparator(',');
}

struct Zoomi {
  const char* name;
  double lati, longi, skaala;
};

// clang-format off
const Zoomi kZoomit[] = {
  {"gulf_of_finland", 60, 25, 2},
  {"harbour", 60.15, 24.95, 400},
  {"closest", -33.9, 18.4, Kehys::kSuurinSkaala},
  {"whole_world", 0, 0, Kehys::kPieninSkaala},
  {"date_line", 50, 180, 0.5},
  {"near_the_limit", 84.9, -10, 20},
};
// clang-format on

class RuudukkoTest : public testing::TestWithParam<Zoomi> {};

TEST_P(RuudukkoTest, LinesAreRoundEvenlyLabelledAndApart) {
  const Zoomi& c = GetParam();
  Kehys k(800, 600);
  k.aseta(Projisoi(c.lati, c.longi), c.skaala);
  const Ruudukko r = LaskeRuudukko(k, 90);
  EXPECT_LE(r.meridiaanit.size(), 400u);
  EXPECT_LE(r.leveyspiirit.size(), 400u);
  // Only at a scale of 1000 or more may the view fall between two meridians.
  EXPECT_FALSE(r.meridiaanit.empty() && c.skaala < 1000);
  for (std::size_t i = 0; i < r.meridiaanit.size(); ++i) {
    const Viiva& v = r.meridiaanit[i];
    EXPECT_GE(v.arvo, -1e-6);
    EXPECT_LE(v.arvo, 800 + 1e-6);
    // The label names the meridian drawn there.
    const double longi = k.lehdelle({v.arvo, 0}).x * 10;
    // Rounding to whole tenths absorbs the floating-point error of the trip through pixels.
    EXPECT_EQ(v.teksti, LongiTeksti(std::llround(longi)));
    // The lowest scale is exempt because the step stops growing at 1800 minutes, however few
    // pixels that covers.
    if (i > 0 && c.skaala > Kehys::kPieninSkaala) {
      EXPECT_GE(v.arvo - r.meridiaanit[i - 1].arvo, 90 - 1e-6);
    }
  }
  for (std::size_t i = 0; i < r.leveyspiirit.size(); ++i) {
    const Viiva& v = r.leveyspiirit[i];
    EXPECT_TRUE(std::isfinite(v.arvo));
    // Mercator y is not linear in latitude, so LatiY turns it into degrees first; x is already in
    // minutes and needed only the factor 10.
    const double lati = LatiY(k.lehdelle({0, v.arvo}).y) * 600;
    EXPECT_EQ(v.teksti, LatiTeksti(std::llround(lati)));
    if (i > 0) {
      EXPECT_LT(v.arvo, r.leveyspiirit[i - 1].arvo);  // northward, upward
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Zoomit, RuudukkoTest, testing::ValuesIn(kZoomit),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(MittakaavaTest, MeasuresMilesAtTheCentreLatitude) {
  for (double lati : {0.0, 60.0, -75.0}) {
    Kehys k(800, 600);
    k.aseta(Projisoi(lati, 0), 3);
    const Mittakaava m = LaskeMittakaava(k, 100);
    // A mile is one minute of latitude: the bar as long as that many minutes of latitude
    // around the centre.
    const double y0 = MercatorY(lati - m.mailit / 120), y1 = MercatorY(lati + m.mailit / 120);
    EXPECT_NEAR(m.pikselit, (y1 - y0) * k.skaala(), 1e-3 * m.pikselit);
    EXPECT_GT(m.pikselit, 40);
    EXPECT_LT(m.pikselit, 160);
  }
  Kehys k(800, 600);
  k.aseta(Projisoi(60, 0), 3);
  // At latitude 60 Mercator stretches lengths twofold, so 20 miles at 3 pixels per minute take
  // about 120 pixels, and 0,2 miles at 200 about 80.
  EXPECT_EQ(LaskeMittakaava(k, 100).teksti, "20 M");
  k.aseta(Projisoi(60, 0), 200);
  EXPECT_EQ(LaskeMittakaava(k, 100).teksti, "0,2 M");
}

}  // namespace
}  // namespace plot
