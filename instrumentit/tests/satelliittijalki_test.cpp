// The satellite track's store: bounded over a whole day at 10 Hz, the first and the latest
// position kept, the points evenly spread, each one kept for its step (distance or time),
// the step measured the shorter way across 180° and short near the pole.
#include "instrumentit/satelliittijalki.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

#include "instrumentit/nmea.h"

namespace instrumentit {
namespace {

constexpr double kRad = std::numbers::pi / 180;

// Great-circle distance in nautical miles (a minute of arc a mile), the test's own measure.
double Isoympyra(double la1, double lo1, double la2, double lo2) {
  const double a =
      std::pow(std::sin((la2 - la1) * kRad / 2), 2) +
      std::cos(la1 * kRad) * std::cos(la2 * kRad) * std::pow(std::sin((lo2 - lo1) * kRad / 2), 2);
  return 2 * std::asin(std::sqrt(std::min(1.0, a))) / kRad * 60;
}

struct Purjehdus {
  const char* nimi;
  double lati, longi;     // start
  double suunta, nopeus;  // true course (°), knots
  double tunnit, taajuus;
  // Whether the steps doubled (the cap reached), and the bounds of the points kept.
  bool harvennetaan;
  std::size_t vahintaan, enintaan;
};

void PrintTo(const Purjehdus& c, std::ostream* os) {
  *os << c.nimi;
}

struct Ajo {
  Satelliittijalki jalki;
  std::vector<Satelliittipaikka> kaikki;  // only the first and the last are kept here
  Satelliittipaikka ensimmainen{}, viimeinen{};
  std::size_t lahetetyt = 0;
};

void Purjehdi(const Purjehdus& c, Ajo& a) {
  double lati = c.lati, longi = c.longi;
  const std::size_t n = static_cast<std::size_t>(c.tunnit * 3600 * c.taajuus);
  const double dt = 1 / c.taajuus;
  const double askel = c.nopeus * dt / 3600;  // miles a reading
  for (std::size_t i = 0; i <= n; ++i) {
    const double t = 1000 + static_cast<double>(i) * dt;
    ASSERT_TRUE(a.jalki.Lisaa(t, lati, longi));
    if (i == 0) a.ensimmainen = {t, lati, longi};
    a.viimeinen = {t, lati, longi};
    ++a.lahetetyt;
    lati += askel * std::cos(c.suunta * kRad) / 60;
    longi += askel * std::sin(c.suunta * kRad) / 60 / std::cos(lati * kRad);
    if (longi > 180) longi -= 360;
    if (longi < -180) longi += 360;
  }
}

class SatelliittijalkiTest : public ::testing::TestWithParam<Purjehdus> {};

TEST_P(SatelliittijalkiTest, BoundedEvenAndEveryPointKeptForItsStep) {
  const Purjehdus& c = GetParam();
  Ajo a;
  Purjehdi(c, a);
  const auto& p = a.jalki.pisteet();
  const Jalkiasetukset as;
  EXPECT_EQ(a.jalki.vastaanotetut(), a.lahetetyt);
  EXPECT_LE(p.size(), as.enintaan + 1) << c.nimi;
  EXPECT_GE(p.size(), c.vahintaan) << c.nimi;
  EXPECT_LE(p.size(), c.enintaan) << c.nimi;
  EXPECT_EQ(a.jalki.harvennukset() > 0, c.harvennetaan) << c.nimi;
  ASSERT_GE(p.size(), 2u);
  EXPECT_EQ(p.front().aika, a.ensimmainen.aika);
  EXPECT_EQ(p.front().lati, a.ensimmainen.lati);
  EXPECT_EQ(p.back().aika, a.viimeinen.aika);
  EXPECT_EQ(p.back().longi, a.viimeinen.longi);
  EXPECT_EQ(a.jalki.viimeisin()->lati, a.viimeinen.lati);
  EXPECT_LE(a.jalki.tavut(),
            sizeof(Satelliittijalki) + (as.enintaan + 1) * sizeof(Satelliittipaikka));

  // The steps in force at the end: every kept point (but the latest) lies a whole step
  // from the one before, in distance or in time, and none lies a step and a reading
  // beyond it (a point would have been kept sooner).
  const double kerroin = std::pow(2.0, a.jalki.harvennukset());
  const double matka = as.matka * kerroin, aika = as.aika * kerroin;
  const double lukema = 1 / c.taajuus, lukemanMatka = c.nopeus * lukema / 3600;
  double suurinVali = 0, vali = 0;
  for (std::size_t i = 1; i + 1 < p.size(); ++i) {
    const double d = Isoympyra(p[i - 1].lati, p[i - 1].longi, p[i].lati, p[i].longi);
    const double dt = p[i].aika - p[i - 1].aika;
    suurinVali = std::max(suurinVali, dt);
    vali += dt;
    if (c.harvennetaan) continue;  // before the last doubling the steps were shorter
    EXPECT_TRUE(d >= matka * (1 - 1e-6) || dt >= aika - 1e-9)
        << c.nimi << " point " << i << ": " << d << " M, " << dt << " s";
    EXPECT_LE(d, matka + lukemanMatka + 1e-6) << c.nimi << " point " << i;
    EXPECT_LE(dt, aika + lukema + 1e-9) << c.nimi << " point " << i;
  }
  // Evenly spread over the whole run: no gap more than twice and a bit the mean.
  const double keski = vali / static_cast<double>(p.size() - 2);
  EXPECT_LE(suurinVali, 2.2 * keski) << c.nimi;
}

INSTANTIATE_TEST_SUITE_P(
    Purjehdukset, SatelliittijalkiTest,
    ::testing::Values(
        // 864 000 positions: 6 kn is 0,01 M in 6 s; the day's 14 400 steps reach the cap
        // once, then 0,02 M.
        Purjehdus{"day10Hz6kn", 59.83, 24.83, 70, 6, 24, 10, true, 4096, 8193},
        // Lying still a day at 1 Hz: a point every 10 s, 8640, past the cap.
        Purjehdus{"stillADay", 60.1, 25.0, 0, 0, 24, 1, true, 4096, 8193},
        // East across 180° at 10 kn for an hour: 0,01 M every 3,6 s, 1000 points.
        Purjehdus{"across180east", -10.0, 179.9, 90, 10, 1, 10, false, 990, 1010},
        Purjehdus{"across180west", 10.0, -179.95, 270, 10, 1, 10, false, 990, 1010},
        // Near the pole sailing east: the longitude runs fast, the distance does not.
        Purjehdus{"nearThePole", 89.9, 10, 90, 6, 1, 10, false, 590, 610}),
    [](const ::testing::TestParamInfo<Purjehdus>& i) { return std::string(i.param.nimi); });

// What is not a position is not kept; a sentence gives its position only when it has one.
TEST(SatelliittijalkiTest, OnlyPositionsAreKept) {
  Satelliittijalki j;
  struct {
    double t, lati, longi;
  } const kEiPaikkoja[] = {
      {0, NAN, 25}, {0, 60, INFINITY}, {0, 90.5, 0}, {0, 0, -180.5}, {NAN, 60, 25}};
  for (const auto& c : kEiPaikkoja) EXPECT_FALSE(j.Lisaa(c.t, c.lati, c.longi));
  EXPECT_TRUE(j.pisteet().empty());
  EXPECT_FALSE(j.viimeisin());

  Reader r;
  Sentence s;
  ASSERT_EQ(r.Read("$GPRMC,120000,V,5950.000,N,02450.000,E,,,161226,,,N", s), Outcome::kNoData);
  EXPECT_FALSE(j.Lisaa(1, s));
  ASSERT_EQ(r.Read("$GPGGA,120000,5950.000,N,02450.000,E,1,08,1.0,5.0,M,18.0,M,,", s),
            Outcome::kUsed);
  EXPECT_TRUE(j.Lisaa(1, s));
  ASSERT_EQ(j.pisteet().size(), 1u);
  EXPECT_NEAR(j.pisteet()[0].lati, 59 + 50.0 / 60, 1e-9);
  // A time that went back counts as the last one.
  EXPECT_TRUE(j.Lisaa(0.5, 59.9, 24.9));
  EXPECT_EQ(j.viimeisin()->aika, 1);
  j.Tyhjenna();
  EXPECT_TRUE(j.pisteet().empty());
  EXPECT_EQ(j.vastaanotetut(), 0u);
}

}  // namespace
}  // namespace instrumentit
