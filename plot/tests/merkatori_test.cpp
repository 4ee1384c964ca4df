/*
 * Checks the projection arithmetic under the plot: latitude to Mercator ordinate and back,
 * longitudes unwrapped into a continuous track, the frame's mapping between sheet and pixels, and
 * segment clipping. The projection, unwrapping and clipping tests run over tables of named cases,
 * while the frame tests build a Kehys, set it with aseta or sovita, and compare points sent
 * through kuvaan and lehdelle. Sheet coordinates are minutes, with y growing northward, whereas
 * pixel y grows downward.
 */
#include "plot/merkatori.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace plot {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct Lati {
  const char* name;
  double lati;
  double odotettu;  // the latitude the sheet draws it at
};

// clang-format off
const Lati kLatit[] = {
  {"equator", 0, 0},
  {"north_45", 45, 45},
  {"south_60_5", -60.5, -60.5},
  {"north_84_99", 84.99, 84.99},
  {"on_the_limit", 85, 85},
  {"beyond_the_limit", 89.5, 85},
  {"north_pole", 90, 85},
  {"south_pole", -90, -85},
  {"reflected_too_far", 140, 85},
  {"far_beyond", -1e30, -85},
  {"nan", kNaN, 0},
};
// clang-format on

class MercatorTest : public testing::TestWithParam<Lati> {};

TEST_P(MercatorTest, RoundTripsWithinTheLimit) {
  const Lati& c = GetParam();
  // Out-of-range input is clamped before projecting, so 89.5 and 140 both come back as 85, and NaN
  // comes back as the equator.
  const double y = MercatorY(c.lati);
  ASSERT_TRUE(std::isfinite(y));
  EXPECT_NEAR(LatiY(y), c.odotettu, 1e-12);
  // The meridional parts as ln tan(45° + φ/2), in minutes.
  const double phi = c.odotettu * kPi / 180;
  EXPECT_NEAR(y, std::log(std::tan(kPi / 4 + phi / 2)) * 10800 / kPi, 1e-8);
  // The limit itself is not beyond it: 85 gives false and 89.5 true. NaN gives false too, as it
  // compares false with everything.
  EXPECT_EQ(RajanYli(c.lati), std::fabs(c.lati) > 85);
}

// The case name becomes part of the test's name, so it must be unique in its table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Latit, MercatorTest, testing::ValuesIn(kLatit),
                         [](const auto& i) { return std::string(i.param.name); });

struct Jatkos {
  const char* name;
  double longi, edellinen, odotettu;
};

// clang-format off
const Jatkos kJatkokset[] = {
  {"same_side", 25.5, 25, 25.5},
  {"east_across_180", -179.5, 179.5, 180.5},
  {"west_across_180", 179.5, -179.5, -180.5},
  {"second_turn_east", -170, 540, 550},
  {"half_a_turn_goes_east", -90, 90, 270},
  {"left_out_of_range_near_a_pole", 5392.4458, 25, 5392.4458 - 15 * 360},
  {"nan_stays", kNaN, 12, 12},
  {"infinity_stays", std::numeric_limits<double>::infinity(), -3, -3},
};
// clang-format on

class JatkaTest : public testing::TestWithParam<Jatkos> {};

TEST_P(JatkaTest, KeepsTheTrackContinuous) {
  const Jatkos& c = GetParam();
  // Picks the turn of longi nearest edellinen, which may itself lie outside ±180: -170 after 540
  // becomes -170 + 720 = 550. On a tie, as from 90 to -90, the eastern 270 wins over -90. A
  // longitude that is not finite repeats the previous one.
  const double x = Jatka(c.longi, c.edellinen);
  EXPECT_NEAR(x, c.odotettu, 1e-9);
  EXPECT_LE(std::fabs(x - c.edellinen), 180);
  EXPECT_NEAR(Normaali(x), Normaali(std::isfinite(c.longi) ? c.longi : c.edellinen), 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Jatkokset, JatkaTest, testing::ValuesIn(kJatkokset),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(KehysTest, PixelsAndSheetRoundTrip) {
  Kehys k(640, 480);
  k.aseta({1500, 4500}, 3.25);
  for (Piste p : {Piste{1500, 4500}, Piste{1400.5, 4601}, Piste{-3e5, 2e4}}) {
    const Piste q = k.lehdelle(k.kuvaan(p));
    // The tolerance scales with the coordinate, because rounding error grows with it; a point at
    // zero would demand exact equality.
    EXPECT_NEAR(q.x, p.x, 1e-9 * std::fabs(p.x));
    EXPECT_NEAR(q.y, p.y, 1e-9 * std::fabs(p.y));
  }
  EXPECT_DOUBLE_EQ(k.kuvaan({1500, 4500}).x, 320);
  // North is up.
  EXPECT_LT(k.kuvaan({1500, 4600}).y, k.kuvaan({1500, 4500}).y);
}

TEST(KehysTest, ZoomKeepsThePointUnderTheCursor) {
  Kehys k(800, 600);
  k.aseta({0, 0}, 2);
  const Piste kohta{613, 77};
  // Taken once before the loop, so drift adds up over all the zooms and must still stay within
  // 1e-6.
  const Piste ennen = k.lehdelle(kohta);
  for (double kerroin : {1.25, 0.8, 10.0, 1e9, 1e-9}) {
    k.zoomaa(kerroin, kohta);
    const Piste jalkeen = k.lehdelle(kohta);
    EXPECT_NEAR(jalkeen.x, ennen.x, 1e-6);
    EXPECT_NEAR(jalkeen.y, ennen.y, 1e-6);
    EXPECT_GE(k.skaala(), Kehys::kPieninSkaala);
    EXPECT_LE(k.skaala(), Kehys::kSuurinSkaala);
  }
  k.siirra(10, -20);
  // Panning carries the drawing with it, so the same sheet point is now found at pixel (623, 57).
  EXPECT_NEAR(k.lehdelle({kohta.x + 10, kohta.y - 20}).x, ennen.x, 1e-6);
}

struct Sovitus {
  const char* name;
  Alue alue;
};

TEST(KehysTest, FitFramesTheAreaWithItsMargin) {
  Alue a;
  a.lisaa({1500, 4527});
  a.lisaa({1520, 4600});
  Kehys k(400, 300);
  // A margin of 0.1 leaves 320 by 240 pixels. The area is 20 by 73 units, so height decides the
  // scale: 240 / 73 is about 3.29, less than 320 / 20 = 16.
  k.sovita(a, 0.1);
  const Piste p0 = k.kuvaan({a.x0, a.y0}), p1 = k.kuvaan({a.x1, a.y1});
  for (Piste p : {p0, p1}) {
    EXPECT_GE(p.x, 40 - 1e-9);
    EXPECT_LE(p.x, 360 + 1e-9);
    EXPECT_GE(p.y, 30 - 1e-9);
    EXPECT_LE(p.y, 270 + 1e-9);
  }
  // The taller side fills the height to its margins.
  EXPECT_NEAR(p0.y - p1.y, 240, 1e-9);
}

TEST(KehysTest, FitOfAPointOrNothingHasADefaultScale) {
  Alue piste;
  piste.lisaa({1500, MercatorY(60)});
  for (const Alue& a : {piste, Alue{}}) {
    Kehys k(500, 500);
    k.sovita(a);
    ASSERT_TRUE(std::isfinite(k.skaala()));
    ASSERT_TRUE(std::isfinite(k.keskus().x) && std::isfinite(k.keskus().y));
    // About ten miles across.
    const double lati = LatiY(k.keskus().y);
    // The frame's width in minutes of longitude, shortened by the cosine of the latitude to miles:
    // at 60° a minute is half a mile.
    const double mailit = 500 / k.skaala() * std::cos(lati * kPi / 180);
    EXPECT_GT(mailit, 9);
    EXPECT_LT(mailit, 13);
  }
}

struct Leikkaus {
  const char* name;
  Piste a, b;
  bool nakyy;
  Piste a2, b2;
};

// clang-format off
const Leikkaus kLeikkaukset[] = {
  {"inside", {1, 1}, {9, 9}, true, {1, 1}, {9, 9}},
  {"across", {-10, 5}, {20, 5}, true, {0, 5}, {10, 5}},
  {"leaving", {5, 5}, {5, 1e30}, true, {5, 5}, {5, 10}},
  {"outside", {-5, -5}, {-1, 20}, false, {}, {}},
  {"corner_to_corner", {-10, -10}, {20, 20}, true, {0, 0}, {10, 10}},
  {"point_inside", {3, 3}, {3, 3}, true, {3, 3}, {3, 3}},
};
// clang-format on

class LeikkaaTest : public testing::TestWithParam<Leikkaus> {};

TEST_P(LeikkaaTest, ClipsToTheRectangle) {
  const Leikkaus& c = GetParam();
  Piste a = c.a, b = c.b;
  // Leikkaa moves the ends in place, hence the copies. For "leaving", the end at y = 1e30 is
  // pulled back to 10 while x stays 5.
  ASSERT_EQ(Leikkaa(a, b, 0, 0, 10, 10), c.nakyy);
  if (!c.nakyy) return;
  EXPECT_NEAR(a.x, c.a2.x, 1e-9);
  EXPECT_NEAR(a.y, c.a2.y, 1e-9);
  EXPECT_NEAR(b.x, c.b2.x, 1e-9);
  EXPECT_NEAR(b.y, c.b2.y, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Leikkaukset, LeikkaaTest, testing::ValuesIn(kLeikkaukset),
                         [](const auto& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace plot
