/*
 * Checks the sailing step and its inverse. A leg goes in as a start position, a course with its
 * distance, and a current's set and drift; EtappiLasku overwrites the same struct with the end
 * position, taking the course half first and the current half after it. PistevaliLasku turns two
 * positions into differences and a course, and PistevaliMatka then needs two of those stored
 * results to give the distance. Table results are compared as exact floats, and the failing cases
 * also check which members had been stored when the error was thrown.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "nav/nav.h"

namespace {

using nav::Extended;

// A float given by enough significant digits to name it uniquely.
float F(const char* text) {
  // Converts straight to float, so the text is rounded once and not by way of a double.
  return std::strtof(text, nullptr);
}

// Rounding to float makes 90 degrees slightly more than a quarter turn, with a cosine of about
// -4.37e-8. That is why a one-degree leg due east from the equator ends at latitude -4.37113883e-8
// and not at 0.
float Radians(float degrees) {
  return nav::Store(degrees / nav::kDegreeDivisor);
}

// Angles are in degrees, distances in minutes of arc, so 60 moves the position one degree. The
// expected ends are texts for F, to name the exact float.
struct LegCase {
  const char* name;
  float lat, lon, course, matka, set, vm;
  const char* endLat;
  const char* endLon;
};

// clang-format off
const LegCase kLegs[] = {
  {"due_north", 60, 25, 0, 60, 0, 0, "61", "25"},
  {"due_east_on_the_equator", 0, 0, 90, 60, 0, 0, "-4.37113883e-8", "1"},
  {"due_west_to_the_meridian_180", 0, -179, 270, 60, 0, 0, "1.19248806e-8", "-180"},
  {"across_the_equator", 0.5f, 25, 180, 60, 0, 0, "-0.5", "25"},
  {"across_the_meridian_180", 0, 179.5f, 90, 60, 0, 0, "-4.37113883e-8", "-179.5"},
  {"east_to_the_meridian_180", 0, 179, 90, 60, 0, 0, "-4.37113883e-8", "180"},
  {"current_only", 60, 25, 123, 0, 90, 6, "60", "25.2000008"},
  {"course_and_current", 60, 25, 45, 10, 135, 2, "60.0942802", "25.2834148"},
  {"over_the_pole", 89, 25, 0, 120, 0, 0, "89", "25"},
  {"past_the_pole_current_setting_east", 89.5f, 25, 0, 60, 90, 1, "89.5", "23.0901146"},
  {"to_the_pole", 89, 25, 0, 60, 0, 0, "90", "25"},
  {"east_close_to_the_pole", F("89.9899979"), 25, 90, 60, 0, 0, "89.9899979", "5392.4458"},
  {"beyond_270", 0, 25, 0, 18000, 0, 0, "-60", "25"},
  {"zero_leg_any_course", 12.5f, -33.25f, 217, 0, 301, 0, "12.5", "-33.25"},
};
// clang-format on

nav::Etappi Start(const LegCase& c) {
  nav::Etappi e;
  // Both latitudes start equal. After the step EdellinenLati holds the latitude from before the
  // current half, so the two can differ.
  e.PaikkaLati = e.EdellinenLati = c.lat;
  e.PaikkaLongi = c.lon;
  e.TSRad = Radians(c.course);
  e.Matka = c.matka;
  e.VSRad = Radians(c.set);
  e.VM = c.vm;
  return e;
}

void PrintTo(const LegCase& c, std::ostream* os) {
  *os << c.name;
}

// The parameterised tests register as Table/Leg; the plain TEST(Leg, ...) cases form a suite of
// their own and don't use this class.
class Leg : public ::testing::TestWithParam<LegCase> {};

// A latitude past the pole is reflected, with no half turn of the longitude: 89 + 2 = 91 becomes
// 89, and 300 becomes -120 and then -60. A longitude out of range comes back by one turn only, so
// the leg close to the pole ends at 5392.4458.
TEST_P(Leg, EndsAtTheTablePosition) {
  nav::Etappi e = Start(GetParam());
  nav::EtappiLasku(e);
  EXPECT_EQ(e.PaikkaLati, F(GetParam().endLat));
  EXPECT_EQ(e.PaikkaLongi, F(GetParam().endLon));
}

INSTANTIATE_TEST_SUITE_P(Table, Leg, ::testing::ValuesIn(kLegs),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Leg, CourseAndCurrentIntermediateValues) {
  // Row 7 is course_and_current; a row inserted before it would shift the index.
  nav::Etappi e = Start(kLegs[7]);
  // Stop after the course half by giving no current: the course half alone.
  nav::Etappi half = e;
  half.VM = 0;
  nav::EtappiLasku(half);
  EXPECT_EQ(half.PaikkaLati, F("60.1178513"));
  EXPECT_EQ(half.PaikkaLongi, F("25.2361221"));
  nav::EtappiLasku(e);
  // The mean latitude of the current half in radians: 60.1178513 and 60.0942802 average to about
  // 60.106 degrees.
  EXPECT_EQ(e.KeskiLati, F("1.04904878"));
  EXPECT_EQ(e.EdellinenLati, F("60.1178513"));
}

// The water track alone is the leg step with no drift: the same values stored, the same
// error thrown at the same point, over the table's legs, their edges (poles, the 180°
// meridian, a mean latitude past 2^63 radians, a float overflow) and random legs from
// harbour scale to absurd.
std::string Jalki(void (*askel)(nav::Etappi&), nav::Etappi e) {
  // The leg is taken by value, so both steps start from the same data. After an error the members
  // are still printed, which compares what each step had stored by then.
  std::string virhe = "-";
  try {
    askel(e);
  } catch (const nav::EMathError& err) {
    virhe = err.what();
  }
  char s[200];
  // %a writes a float's exact value, so equal texts mean equal values down to the last bit.
  std::snprintf(s, sizeof s, "%a %a %a %a %s", static_cast<double>(e.PaikkaLati),
                static_cast<double>(e.PaikkaLongi), static_cast<double>(e.EdellinenLati),
                static_cast<double>(e.KeskiLati), virhe.c_str());
  // A zero's sign is not kept alike: the drift's zero is added in the leg step.
  std::string t = s;
  // Each pass removes one minus sign, so the loop ends when no negative zero is left.
  for (std::size_t i; (i = t.find("-0x0p+0")) != std::string::npos;) t.erase(i, 1);
  return t;
}

// Gives the full leg step the same signature as VesiLasku, so that Jalki can run either. The set
// stays as it was; only the drift is zero.
void IlmanVirtaa(nav::Etappi& e) {
  e.VM = 0;
  nav::EtappiLasku(e);
}

TEST(Leg, TheWaterTrackIsTheLegStepWithoutTheCurrent) {
  std::vector<nav::Etappi> etapit;
  for (const LegCase& c : kLegs) etapit.push_back(Start(c));
  struct {
    float lat, lon, course, matka, set;
  } const kReunat[] = {
      // clang-format off
      {89.9f, 179.9f, 0, 30, 90},         {-89.9f, -179.9f, 180, 30, 270},
      {0, 179.99f, 90, 6, 0},             {0, -179.99f, 270, 6, 0},
      {0, 7, 0, 1e30f, 0},                {3.4e38f, 0, 0, 3.4e38f, 0},
      // The course half's mean latitude below 2^63 radians, the end's beyond.
      {0, 7, 0, 4e22f, 0},
      {60, 25, 45, 0, 1e30f},             {-0.0f, -0.0f, 180, 0, 0},
      {F("89.9899979"), 25, 90, 60, 45},  {0, 0, 0, 18000, 0},
      // clang-format on
  };
  // In the 4e22 row the end lies at 6.7e20 degrees, or 1.16e19 radians, above 2^63 (9.22e18),
  // while its mean with the start at 0 is 5.8e18, still below.
  for (const auto& r : kReunat) {
    nav::Etappi e;
    e.PaikkaLati = e.EdellinenLati = r.lat;
    e.PaikkaLongi = r.lon;
    e.TSRad = Radians(r.course);
    e.Matka = r.matka;
    // A huge set goes in as radians without conversion, so 1e30 reaches the step unchanged.
    e.VSRad = r.set > 1e6f ? r.set : Radians(r.set);
    etapit.push_back(e);
  }
  // The fixed seed repeats the same legs on each run with the same library, so a failure can be
  // reproduced.
  std::mt19937 g(7);
  std::uniform_real_distribution<float> lat(-90, 90), lon(-180, 180), kulma(0, 360);
  std::uniform_real_distribution<float> eksponentti(-3, 6);
  for (int i = 0; i < 20000; ++i) {
    nav::Etappi e;
    e.PaikkaLati = e.EdellinenLati = lat(g);
    e.PaikkaLongi = lon(g);
    e.TSRad = Radians(kulma(g));
    // Drawing the exponent spreads the distances evenly over the scales from 0.001 to a million
    // minutes; drawing the distance itself would leave hardly any short legs.
    e.Matka = std::pow(10.0f, eksponentti(g));
    e.VSRad = Radians(kulma(g));
    e.VM = std::pow(10.0f, eksponentti(g));  // not used by either
    etapit.push_back(e);
  }
  for (const nav::Etappi& e : etapit) {
    ASSERT_EQ(Jalki(nav::VesiLasku, e), Jalki(IlmanVirtaa, e))
        << "from " << e.PaikkaLati << " " << e.PaikkaLongi << " course " << e.TSRad << " rad "
        << e.Matka << " M";
  }
}

TEST(Leg, LatitudeOutsideFourFiftyStaysOutAfterBothReflections) {
  nav::Etappi e;
  // The upper reflection comes first: 180 - 500 = -320, then -180 + 320 = 140. Neither is
  // repeated, so the result stays beyond 90. Below, -300 meets only the second one and gives 120.
  e.PaikkaLati = e.EdellinenLati = 500;
  nav::EtappiLasku(e);
  EXPECT_EQ(e.PaikkaLati, 140);
  e = nav::Etappi();
  e.PaikkaLati = e.EdellinenLati = -300;
  nav::EtappiLasku(e);
  EXPECT_EQ(e.PaikkaLati, 120);
}

TEST(Leg, HugeDistanceDividesByZeroAndKeepsWhatWasStored) {
  nav::Etappi e;
  e.PaikkaLati = e.EdellinenLati = 0;
  e.PaikkaLongi = 7;
  e.Matka = 1e30f;  // the latitude lands beyond 2^63 radians, whose cosine counts as 0
  try {
    nav::EtappiLasku(e);
    FAIL();
  } catch (const nav::EZeroDivide& err) {
    EXPECT_STREQ(err.what(), "Floating point division by zero");
  }
  // At this size the 180 of the reflections is lost in rounding, so the latitude is the plain
  // quotient. The longitude keeps its 7 because the error comes before its store.
  EXPECT_EQ(e.PaikkaLati, nav::Store(1e30L / 60));
  EXPECT_EQ(e.EdellinenLati, e.PaikkaLati);
  EXPECT_EQ(e.PaikkaLongi, 7);
}

TEST(Leg, ResultTooLargeForAFloatOverflows) {
  nav::Etappi e;
  e.PaikkaLati = e.EdellinenLati = 3.4e38f;
  // Due north, the distance adds a sixtieth to the latitude: about 3.46e38, above the largest
  // float, 3.40e38.
  e.Matka = 3.4e38f;
  try {
    nav::EtappiLasku(e);
    FAIL();
  } catch (const nav::EOverflow&) {
  }
  EXPECT_EQ(e.PaikkaLati, 3.4e38f);  // nothing stored by the failing step
}

// A difference too large for a float fails at its own store; the earlier steps' results
// stay stored, the later ones are not computed.
TEST(Interval, DifferenceTooLargeForAFloatOverflowsAtItsStep) {
  nav::Pistevali p;
  // The 7 marks results not yet written: a member that still holds it was not stored.
  p.LatiEro = p.LongiEro = p.Poikkeama = p.Paasuunta = 7;
  p.MistaLati = -3e38f;
  p.MihinLati = 3e38f;
  EXPECT_THROW(nav::PistevaliLasku(p), nav::EOverflow);
  EXPECT_EQ(p.LatiEro, 7);
  EXPECT_EQ(p.LongiEro, 7);

  // The same struct serves again, as the first call left the marks in place. Now the latitude
  // difference fits and is stored, and the longitude difference of -6e38 fails.
  p.MistaLati = 1;
  p.MihinLati = 0;
  p.MistaLongi = 3e38f;
  p.MihinLongi = -3e38f;
  EXPECT_THROW(nav::PistevaliLasku(p), nav::EOverflow);
  EXPECT_EQ(p.LatiEro, -1);
  EXPECT_EQ(p.LongiEro, 7);
  EXPECT_EQ(p.Poikkeama, 7);
  EXPECT_EQ(p.Paasuunta, 7);
}

struct IntervalCase {
  const char* name;
  float fromLat, fromLon, toLat, toLon;
  const char *latiEro, *longiEro, *poikkeama, *paasuunta, *distance;
};

// clang-format off
const IntervalCase kIntervals[] = {
  {"due_north", 60, 25, 61, 25, "1", "0", "0", "0", "60"},
  {"due_south", 61, 25, 60, 25, "-1", "0", "0", "180", "60"},
  {"due_east_on_the_equator", 0, 0, 0, 1, "0", "1", "1", "90", "60"},
  {"due_west", 60, 25, 60, 24, "0", "-1", "-0.5", "270", "30"},
  {"east_across_the_meridian_180", 0, 179.5f, 0, -179.5f, "0", "1", "1", "90", "60"},
  {"west_across_the_meridian_180", 0, -179.5f, 0, 179.5f, "0", "-1", "-1", "270", "60"},
  {"half_a_turn_eastward", 0, 0, 0, 180, "0", "180", "180", "90", "10800"},
  {"half_a_turn_westward", 0, 0, 0, -180, "0", "-180", "-180", "270", "10800"},
  {"equal_positions", 60, 25, 60, 25, "0", "0", "0", "90", "0"},
  {"north_east", 60, 25, 61, 27, "1", "2", "0.984847128", "44.5625954", "84.2123858"},
  {"south_east", 61, 25, 60, 27, "-1", "2", "0.984847128", "135.437408", "84.2123858"},
  {"south_west", 61, 27, 60, 25, "-1", "-2", "-0.984847128", "224.562622", "84.2123858"},
  {"north_west", 60, 27, 61, 25, "1", "-2", "-0.984847128", "315.437408", "84.2123858"},
  {"course_and_current_leg", 60, 25, F("60.0942802"), F("25.2834148"),
   "0.0942802429", "0.283414841", "0.141505435", "56.3258324", "10.2022149"},
  {"just_west_of_due_south", 60, 0, 59, F("-1.72248605e-7"),
   "-1", "-1.72248605e-7", "-8.74227766e-8", "180", "60"},
  {"just_west_of_due_north", 60, 0, 61, F("-1.00000001e-7"),
   "1", "-1.00000001e-7", "-4.9242356e-8", "360", "60"},
  {"both_on_the_north_pole", 90, 0, 90, 10, "0", "10", "-2.5082789e-19", "270", "1.50496734e-17"},
  {"longitude_left_out_of_range", 0, 0, 0, F("5392.4458"),
   "0", "5032.4458", "5032.4458", "90", "301946.748"},
};
// clang-format on

void PrintTo(const IntervalCase& c, std::ostream* os) {
  *os << c.name;
}

class Interval : public ::testing::TestWithParam<IntervalCase> {};

TEST_P(Interval, GivesTheTableResults) {
  const IntervalCase& c = GetParam();
  nav::Pistevali p;
  p.MistaLati = c.fromLat;
  p.MistaLongi = c.fromLon;
  p.MihinLati = c.toLat;
  p.MihinLongi = c.toLon;
  // This has to run before PistevaliMatka, which works from the stored floats. For north_east, 2
  // degrees of longitude times the cosine of 60.5 degrees gives 0.984847, and 60 * sqrt(1 +
  // 0.984847^2) gives 84.2124.
  nav::PistevaliLasku(p);
  EXPECT_EQ(p.LatiEro, F(c.latiEro));
  EXPECT_EQ(p.LongiEro, F(c.longiEro));
  EXPECT_EQ(p.Poikkeama, F(c.poikkeama));
  // A course can come out as 360: just west of due north it is about 3e-6 degrees short of a full
  // turn, less than the float spacing there, and it isn't brought back to 0.
  EXPECT_EQ(p.Paasuunta, F(c.paasuunta));
  const Extended d = nav::PistevaliMatka(p.Poikkeama, p.LatiEro);
  EXPECT_EQ(nav::Store(d), F(c.distance));
}

INSTANTIATE_TEST_SUITE_P(Table, Interval, ::testing::ValuesIn(kIntervals),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Interval, StoredDistancesOfTheCalculationRun) {
  // The table writes this distance as 84.2123858. Floats near 84 lie 7.6e-6 apart, so both texts
  // name the same one.
  EXPECT_EQ(nav::Store(nav::PistevaliMatka(F("0.984847128"), 1)), F("84.2123871"));
  EXPECT_EQ(nav::Store(nav::PistevaliMatka(F("0.141505435"), F("0.0942802429"))), F("10.2022152"));
}

// In extended precision the cosine of 90 degrees comes out as about -2.5e-20 instead of 0, so
// Poikkeama takes the opposite sign of the longitude difference. With -10 it is positive, and the
// course is 90 where 270 would be expected elsewhere.
TEST(Interval, OnThePoleTheCourseFollowsTheOppositeSignOfTheLongitudeDifference) {
  for (float pole : {90.0f, -90.0f}) {
    nav::Pistevali p;
    p.MistaLati = p.MihinLati = pole;
    p.MihinLongi = -10;
    nav::PistevaliLasku(p);
    EXPECT_GT(p.Poikkeama, 0) << pole;
    EXPECT_EQ(p.Paasuunta, 90) << pole;
  }
}

}  // namespace
