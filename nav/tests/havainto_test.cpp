// The current found from a fix. Each case is checked twice: against figures worked by hand
// from the point-interval formula (exact where the numbers are, to the shown digits
// otherwise), and against an independent plain-double mid-latitude reckoning written here
// with atan2 and a remainder, which shares no code with the program's quadrant steps.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "nav/nav.h"

namespace {

struct FixCase {
  const char* name;
  float estLat, estLon, fixLat, fixLon, hours;
  // Worked by hand: course estimate -> fix, distance in miles, rate in knots; tol = the
  // rounding of those figures (0 when they are exact).
  double course, miles, knots, tol;
  bool rate;  // a rate is found
};

// clang-format off
const FixCase kCases[] = {
  // 15' of latitude is 15 miles; over 5 h that is 3 knots.
  {"due_north", 60, 25, 60.25f, 25, 5, 0, 15, 3, 0, true},
  {"due_south", 60.25f, 25, 60, 25, 5, 180, 15, 3, 0, true},
  // On the equator a degree of longitude is 60 miles.
  {"due_east_on_the_equator", 0, 0, 0, 0.25f, 10, 90, 15, 1.5, 0, true},
  // At 60° a degree of longitude is 30 miles: half a degree west is 15 miles.
  {"due_west_at_60", 60, 25, 60, 24.5f, 2, 270, 15, 7.5, 0, true},
  // 179°45' E to 179°45' W is half a degree east, not 359.5 degrees west.
  {"east_across_the_meridian_180", 0, 179.75f, 0, -179.75f, 4, 90, 30, 7.5, 0, true},
  {"west_across_the_meridian_180", 0, -179.75f, 0, 179.75f, 4, 270, 30, 7.5, 0, true},
  // cos 80° = 0.1736482: a degree of longitude is 10.41889 miles.
  {"high_latitude_east", 80, 10, 80, 11, 2, 90, 10.41889, 5.209445, 5e-5, true},
  // Mean latitude 80.05°, cos = 0.1727887; departure 0.1727887°, difference of latitude
  // 0.1°: course atan(1.727887) = 59.9404°, distance 60 × 0.1996394 = 11.97837 M.
  {"high_latitude_north_east", 80, 10, 80.1f, 11, 3, 59.9404, 11.97837, 3.99279, 5e-4, true},
  // Mean latitude 59.875°, cos = 0.5018894; departure -0.2509447°: course
  // 180 + atan(1.003779) = 225.1081°, distance 60 × 0.3542218 = 21.25331 M.
  {"south_west", 60, 25, 59.75f, 24.5f, 7, 225.1081, 21.25331, 3.036187, 5e-4, true},
  {"at_the_estimate", 60, 25, 60, 25, 3, 0, 0, 0, 0, true},
  {"after_no_time", 60, 25, 60.25f, 25, 0, 0, 15, 0, 0, false},
  // Half the equator away: 180 × 60 miles.
  {"half_a_world_away", 0, 0, 0, 180, 10, 90, 10800, 1080, 0, true},
};
// clang-format on

void PrintTo(const FixCase& c, std::ostream* os) {
  *os << c.name;
}

// The independent reckoning: plain doubles, atan2 for the quadrant, the difference of
// longitude brought the short way round by a remainder.
struct Reference {
  double course, miles;
};
Reference Reckon(double lat1, double lon1, double lat2, double lon2) {
  const double rad = std::numbers::pi / 180;
  const double dlat = lat2 - lat1;
  const double dlon = std::remainder(lon2 - lon1, 360.0);
  const double dep = std::cos((lat1 + lat2) / 2 * rad) * dlon;
  double course = std::atan2(dep, dlat) / rad;
  if (course < 0) course += 360;
  return {course, std::hypot(dep, dlat) * 60};
}

double AngleApart(double a, double b) {
  return std::fabs(std::remainder(a - b, 360.0));
}

class Fix : public ::testing::TestWithParam<FixCase> {};

TEST_P(Fix, GivesTheHandWorkedCurrent) {
  const FixCase& c = GetParam();
  const nav::HavaittuVirta v =
      nav::VirtaHavainnosta(c.estLat, c.estLon, c.fixLat, c.fixLon, c.hours);
  EXPECT_NEAR(v.Matka, c.miles, c.tol * c.miles + 1e-9);
  EXPECT_EQ(v.Nopeus, c.rate);
  EXPECT_EQ(v.Aika, c.hours);
  if (c.miles == 0) {
    EXPECT_TRUE(v.Paikallaan());
    EXPECT_EQ(v.VS, 0);
    EXPECT_EQ(v.VN, 0);
    return;
  }
  EXPECT_FALSE(v.Paikallaan());
  EXPECT_NEAR(v.VS, c.course, c.tol * 360);
  EXPECT_EQ(v.VS, v.Pv.Paasuunta);
  if (c.rate) {
    EXPECT_NEAR(v.VN, c.knots, c.tol * c.knots + 1e-9);
  } else {
    EXPECT_EQ(v.VN, 0);
  }
  for (const float x : {v.Matka, v.VS, v.VN}) EXPECT_TRUE(std::isfinite(x));
}

TEST_P(Fix, AgreesWithAnIndependentReckoning) {
  const FixCase& c = GetParam();
  const nav::HavaittuVirta v =
      nav::VirtaHavainnosta(c.estLat, c.estLon, c.fixLat, c.fixLon, c.hours);
  const Reference r = Reckon(c.estLat, c.estLon, c.fixLat, c.fixLon);
  EXPECT_NEAR(v.Matka, r.miles, 1e-6 * r.miles + 1e-9);
  if (r.miles == 0) return;
  EXPECT_LT(AngleApart(v.VS, r.course), 1e-4) << v.VS << " vs " << r.course;
  if (c.rate) {
    EXPECT_NEAR(v.VN, r.miles / c.hours, 1e-6 * r.miles / c.hours);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, Fix, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The texts the window shows for the found current come from the program's own notation.
TEST(Fix, TextsInTheProgramsNotation) {
  nav::SetDecimalSeparator(',');
  const nav::HavaittuVirta v = nav::VirtaHavainnosta(80, 10, 80.1f, 11, 3);
  EXPECT_EQ(nav::SuuntaTeksti(v.VS), "59,9°");
  EXPECT_EQ(nav::MatkaTeksti(v.Pv.Poikkeama, v.Pv.LatiEro), "12,0");
  EXPECT_EQ(nav::LukuTeksti(v.VN, 3, 1), "4,0");
}

TEST(Fix, LegTimesAddAtExtendedPrecision) {
  // 0.17 h (10 min, as the table holds it) ten times: added in floats the sum drifts to
  // 1.70000017; at extended precision and stored once it is the float nearest 1.7.
  const std::vector<float> ajat(10, 0.17f);
  EXPECT_EQ(nav::AjatYhteensa(ajat), 1.7f);
  float floats = 0;
  for (const float a : ajat) floats += a;
  EXPECT_NE(floats, 1.7f);  // the fault the extended sum avoids
  EXPECT_EQ(nav::AjatYhteensa({}), 0.0f);
}

}  // namespace
