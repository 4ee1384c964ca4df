// The rhumb line and the great circle against GeographicLib's RhumbSolve and GeodSolve on
// the same sphere (radius 6366707.0194937 m, on which one minute of arc is 1852 m). The
// tools come from Debian's geographiclib-tools (scripts/deps); their absence is a failure.
#include "nav/pallo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <iomanip>
#include <sstream>
#include <string>

namespace {

using nav::Extended;

constexpr const char* kSade = "6366707.0194937";
constexpr Extended kPi = 3.141592653589793238462643383279502884L;
// Metres in one minute of arc on that sphere.
const Extended kMetrejaMinuutissa = 6366707.0194937L * kPi / 10800;

struct Reitti {
  const char* name;
  float lati1, longi1, lati2, longi2;
};

// clang-format off
const Reitti kReitit[] = {
  {"short_leg", 60.0f, 25.0f, 60.0942802f, 25.2834148f},
  {"short_northeast", 60.0f, 25.0f, 61.0f, 27.0f},
  {"long_across_the_equator", -33.9f, 18.4f, 51.5f, -0.12f},
  {"long_pacific", 35.6f, 139.8f, 37.8f, -122.4f},
  {"across_the_date_line_east", 50.0f, 175.0f, 52.0f, -170.0f},
  {"across_the_date_line_west", -20.0f, -178.5f, -18.25f, 179.25f},
  {"high_latitude_north", 57.7f, 25.0f, 83.3f, 40.0f},
  {"high_latitude_south", -60.0f, -60.0f, -78.5f, 165.0f},
  {"close_to_the_pole", 88.0f, 10.0f, 89.5f, 100.0f},
  {"due_east", 60.0f, 10.0f, 60.0f, 20.0f},
  {"due_west", -45.0f, 20.0f, -45.0f, -10.0f},
  {"due_east_on_the_equator", 0.0f, -5.0f, 0.0f, 5.0f},
  {"due_north", 10.0f, 25.0f, 40.0f, 25.0f},
  {"due_south", 40.0f, -25.0f, -10.0f, -25.0f},
  {"tiny_step", 60.0f, 25.0f, 60.0001f, 25.0002f},
};
// clang-format on

void PrintTo(const Reitti& r, std::ostream* os) {
  *os << r.name;
}

// Fixed-point text of a value: the tools read an "e" as East, never as an exponent.
std::string Kiintea(Extended x) {
  std::ostringstream s;
  s << std::fixed << std::setprecision(20) << x;
  return s.str();
}

// Runs one inverse problem through a tool and gives its output line's fields.
std::vector<double> Aja(const char* tyokalu, const Reitti& r) {
  const std::string komento = std::string(tyokalu) + " -e " + kSade + " 0 -i -p 10";
  const std::string syote =
      Kiintea(r.lati1) + ' ' + Kiintea(r.longi1) + ' ' + Kiintea(r.lati2) + ' ' + Kiintea(r.longi2);
  const std::string kutsu = "echo '" + syote + "' | " + komento;
  FILE* p = popen(kutsu.c_str(), "r");
  if (!p) return {};
  char rivi[512] = {};
  const bool luettu = fgets(rivi, sizeof rivi, p) != nullptr;
  const int tila = pclose(p);
  std::vector<double> kentat;
  if (!luettu || tila != 0) return kentat;
  std::istringstream s(rivi);
  double v;
  while (s >> v) kentat.push_back(v);
  return kentat;
}

Extended Kulmaero(Extended a, Extended b) {
  Extended d = std::fmod(a - b, Extended{360});
  if (d > 180) d -= 360;
  if (d < -180) d += 360;
  return std::fabs(d);
}

// The courses agree to 1e-8 degrees: the tools work in doubles, and over a step of a few
// metres their own course is good to a few 1e-9 degrees.
constexpr Extended kKurssiToleranssi = 1e-8L;

class PalloTest : public testing::TestWithParam<Reitti> {};

TEST_P(PalloTest, RhumbLineAgreesWithRhumbSolve) {
  const Reitti& r = GetParam();
  const std::vector<double> g = Aja("RhumbSolve", r);  // azi12 s12 S12
  ASSERT_GE(g.size(), 2u) << "RhumbSolve (geographiclib-tools) did not answer";
  const nav::SuuntaMatka t = nav::Loksodromi(r.lati1, r.longi1, r.lati2, r.longi2);
  const Extended odotettu = g[1] / kMetrejaMinuutissa;
  EXPECT_NEAR(static_cast<double>(t.matka), static_cast<double>(odotettu),
              static_cast<double>(1e-9L * odotettu));
  EXPECT_LT(Kulmaero(t.suunta, g[0]), kKurssiToleranssi)
      << "course " << static_cast<double>(t.suunta) << " against " << g[0];
  EXPECT_GE(t.suunta, 0);
  EXPECT_LT(t.suunta, 360);
}

TEST_P(PalloTest, GreatCircleAgreesWithGeodSolve) {
  const Reitti& r = GetParam();
  const std::vector<double> g = Aja("GeodSolve", r);  // azi1 azi2 s12
  ASSERT_GE(g.size(), 3u) << "GeodSolve (geographiclib-tools) did not answer";
  const nav::SuuntaMatka t = nav::Isoympyra(r.lati1, r.longi1, r.lati2, r.longi2);
  const Extended odotettu = g[2] / kMetrejaMinuutissa;
  EXPECT_NEAR(static_cast<double>(t.matka), static_cast<double>(odotettu),
              static_cast<double>(1e-9L * odotettu));
  EXPECT_LT(Kulmaero(t.suunta, g[0]), kKurssiToleranssi)
      << "course " << static_cast<double>(t.suunta) << " against " << g[0];
}

INSTANTIATE_TEST_SUITE_P(Reitit, PalloTest, testing::ValuesIn(kReitit),
                         [](const auto& info) { return std::string(info.param.name); });

// Equal positions and the ends of a rhumb line at a pole, where the tools' own answers are
// a matter of convention.
TEST(PalloTest, EqualPositionsGiveNoDistance) {
  const nav::SuuntaMatka l = nav::Loksodromi(60, 25, 60, 25);
  const nav::SuuntaMatka g = nav::Isoympyra(60, 25, 60, 25);
  EXPECT_EQ(l.matka, 0);
  EXPECT_EQ(g.matka, 0);
  EXPECT_TRUE(std::isfinite(l.suunta) && std::isfinite(g.suunta));
}

TEST(PalloTest, RhumbLineToThePoleRunsAlongTheLatitude) {
  const nav::SuuntaMatka l = nav::Loksodromi(80, 25, 90, 100);
  EXPECT_EQ(l.suunta, 0);
  EXPECT_EQ(l.matka, 600);
  const nav::SuuntaMatka m = nav::Loksodromi(95, 0, -90, 0);  // beyond 90 counts as 90
  EXPECT_EQ(m.suunta, 180);
  EXPECT_EQ(m.matka, 180 * 60);
}

}  // namespace
