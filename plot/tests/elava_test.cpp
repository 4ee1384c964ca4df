// What the instruments add to the plot: the running leg to the live position and the
// satellite track, projected continuing the route (across 180°, near the pole), drawn only
// with a calculated position, kept clear of the texts, and framed by the fit.
#include "plot/elava.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "plot/piirros.h"
#include "plot/sijoittelu.h"
#include "plot/tests/arkki.h"

namespace plot {
namespace {

using sheet::testing::Leg;
using testi::Arkki;

struct Tapaus {
  const char* nimi;
  const char *latas, *latimin, *ns, *lonas, *lonmin, *ew;
  std::vector<Leg> etapit;
  double pohjoiseen, itaan;  // the live position from the last one, in miles
  bool lasketaan = true;     // calculated; without a departure (latas null) no position yet
};

// The live position `pohjoiseen`, `itaan` miles from (lati, longi), in degrees as the sheet
// keeps them: brought into [-180, 180].
void PrintTo(const Tapaus& c, std::ostream* os) {
  *os << c.nimi;
}

Maapiste Siirretty(double lati, double longi, double pohjoiseen, double itaan) {
  const double l = lati + pohjoiseen / 60;
  double g = longi + itaan / 60 / std::cos((lati + l) / 2 * kPi / 180);
  if (g > 180) g -= 360;
  if (g < -180) g += 360;
  return {l, g};
}

Laatikko Ymparilla(Piste p, double r) {
  return {p.x - r, p.y - r, p.x + r, p.y + r};
}

class ElavaTest : public ::testing::TestWithParam<Tapaus> {};

TEST_P(ElavaTest, TheRunningLegEndsAtTheLivePositionAndTheTrackFollows) {
  const Tapaus& c = GetParam();
  Arkki a;
  if (c.latas) {
    a.lahto(c.latas, c.latimin, c.ns, c.lonas, c.lonmin, c.ew);
    for (const Leg& l : c.etapit) a.etappi(l);
  }
  if (c.lasketaan) a.s.LaskenappiClick();
  const Reitti r = a.reitti();
  const int n = static_cast<int>(r.etapit().size());
  const double lati0 = a.s.PisteLati(n), longi0 = a.s.PisteLongi(n);

  Elava e;
  e.etappi = r.lahtoOn();
  e.alku = {lati0, longi0};
  e.paikka = Siirretty(lati0, longi0, c.pohjoiseen, c.itaan);
  // The satellite track: ten points from near the start to near the live position.
  for (int i = 0; i <= 10; ++i) {
    const double u = i / 10.0;
    e.satelliitti.push_back(Siirretty(lati0, longi0, c.pohjoiseen * u + 0.3, c.itaan * u - 0.2));
  }
  const ElavaLehdella l = Projisoi(r, e);
  Kehys k(800, 600);
  Mitat m;
  AsetaKaistat(k, m, r.rajattu());
  k.sovita(SovitusAlue(r, l));
  const Piirros p = Piirra(r, k, -1, {}, m, &l);
  ASSERT_TRUE(Rajoissa(p, k)) << c.nimi;

  if (!r.lahtoOn()) {
    // No calculated position: nothing of the instruments is drawn.
    EXPECT_FALSE(l.etappi);
    EXPECT_TRUE(l.satelliitti.empty());
    EXPECT_FALSE(p.elavaNakyy || p.elavaEtappiNakyy || p.satelliittiViimeNakyy);
    EXPECT_TRUE(p.satelliitti.empty());
    return;
  }
  // The leg starts at the route's last point, to the pixel, and runs as far as the live
  // position lies: on the sheet a mile at latitude φ is 1/cos φ units.
  const Piste loppu = k.kuvaan(r.piste(n));
  ASSERT_TRUE(p.elavaEtappiNakyy) << c.nimi;
  ASSERT_TRUE(p.elavaNakyy) << c.nimi;
  EXPECT_NEAR(p.elavaEtappi.a.x, loppu.x, 1e-6) << c.nimi;
  EXPECT_NEAR(p.elavaEtappi.a.y, loppu.y, 1e-6) << c.nimi;
  EXPECT_EQ(p.elavaEtappi.b.x, p.elava.x);
  const double kl = std::cos(std::min(85.0, std::fabs(lati0)) * kPi / 180);
  const double dx = (p.elava.x - loppu.x) / k.skaala() * kl;
  EXPECT_NEAR(dx, c.itaan, 0.02 * std::fabs(c.itaan) + 0.01) << c.nimi;
  if (std::fabs(lati0) < 80) {
    const double dy = -(p.elava.y - loppu.y) / k.skaala() * kl;
    EXPECT_NEAR(dy, c.pohjoiseen, 0.02 * std::fabs(c.pohjoiseen) + 0.01) << c.nimi;
  }
  // The satellite track is one polyline, each step a tenth of the way, never round the
  // world; its latest point lies where its last position projects.
  ASSERT_EQ(p.satelliittiOsat.size(), 1u) << c.nimi;
  ASSERT_GE(p.satelliitti.size(), 2u);
  const double askel = std::hypot(c.pohjoiseen, c.itaan) / 10 / kl * k.skaala() + 2;
  for (std::size_t i = 1; i < p.satelliitti.size(); ++i)
    EXPECT_LE(std::hypot(p.satelliitti[i].x - p.satelliitti[i - 1].x,
                         p.satelliitti[i].y - p.satelliitti[i - 1].y),
              askel * 1.05)
        << c.nimi << " step " << i;
  ASSERT_TRUE(p.satelliittiViimeNakyy);
  EXPECT_EQ(p.satelliittiViime.x, k.kuvaan(l.satelliitti.back()).x);
  // The fit frames the live position too, and no text covers it.
  const Laatikko alue = k.piirtoalue();
  EXPECT_TRUE(alue.sisaltaa(p.elava)) << c.nimi;
  EXPECT_TRUE(alue.sisaltaa(p.satelliittiViime)) << c.nimi;
  for (const Teksti& t : p.tekstit) {
    EXPECT_FALSE(t.laatikko.leikkaa(Ymparilla(p.elava, kElavaSade))) << c.nimi << " " << t.teksti;
    EXPECT_FALSE(t.laatikko.leikkaa(Ymparilla(p.satelliittiViime, kPaaSade)))
        << c.nimi << " " << t.teksti;
  }
}

INSTANTIATE_TEST_SUITE_P(Tapaukset, ElavaTest,
                         ::testing::Values(Tapaus{"gulf",
                                                  "60",
                                                  "05,0",
                                                  "N",
                                                  "024",
                                                  "50,0",
                                                  "E",
                                                  {{.aika = "0130", .matka = "12,0", .ks = "120"},
                                                   {.matka = "08,0", .ks = "60 "}},
                                                  3.0,
                                                  4.0},
                                           Tapaus{"across180east",
                                                  "10",
                                                  "00,0",
                                                  "S",
                                                  "179",
                                                  "30,0",
                                                  "E",
                                                  {{.matka = "25,0", .ks = "90 "}},
                                                  -1.0,
                                                  12.0},
                                           Tapaus{"across180west",
                                                  "10",
                                                  "00,0",
                                                  "N",
                                                  "179",
                                                  "50,0",
                                                  "W",
                                                  {{.matka = "08,0", .ks = "270"}},
                                                  2.0,
                                                  -9.0},
                                           Tapaus{"nearThePole",
                                                  "84",
                                                  "30,0",
                                                  "N",
                                                  "010",
                                                  "00,0",
                                                  "E",
                                                  {{.matka = "20,0", .ks = "0  "}},
                                                  0.5,
                                                  6.0},
                                           Tapaus{"noPositionYet",
                                                  nullptr,
                                                  nullptr,
                                                  nullptr,
                                                  nullptr,
                                                  nullptr,
                                                  nullptr,
                                                  {},
                                                  3.0,
                                                  4.0,
                                                  false}),
                         [](const ::testing::TestParamInfo<Tapaus>& i) {
                           return std::string(i.param.nimi);
                         });

// Nothing from the instruments, and the instruments with nothing to add, draw the frame as
// it always was: the same texts in the same boxes, the same lines.
TEST(ElavaTest, WithoutInstrumentsTheDrawingIsAsBefore) {
  Arkki a;
  a.lahto("60", "05,0", "N", "024", "50,0", "E");
  a.etappi({.aika = "0130", .matka = "12,0", .ks = "120", .vs = "45 ", .vn = "1,5"});
  a.etappi({.matka = "08,0", .ks = "60 "});
  a.s.LaskenappiClick();
  const Reitti r = a.reitti();
  Kehys k(640, 480);
  k.sovita(r.alue());
  const Piirros ilman = Piirra(r, k);
  const ElavaLehdella tyhja = Projisoi(r, Elava{});
  const Piirros tyhjalla = Piirra(r, k, -1, {}, {}, &tyhja);
  ASSERT_EQ(ilman.tekstit.size(), tyhjalla.tekstit.size());
  for (std::size_t i = 0; i < ilman.tekstit.size(); ++i) {
    EXPECT_EQ(ilman.tekstit[i].teksti, tyhjalla.tekstit[i].teksti);
    EXPECT_EQ(ilman.tekstit[i].laatikko.x0, tyhjalla.tekstit[i].laatikko.x0);
    EXPECT_EQ(ilman.tekstit[i].laatikko.y0, tyhjalla.tekstit[i].laatikko.y0);
  }
  EXPECT_EQ(ilman.maajalki.size(), tyhjalla.maajalki.size());
  EXPECT_FALSE(tyhjalla.elavaNakyy || tyhjalla.elavaEtappiNakyy || tyhjalla.halytys);
  EXPECT_TRUE(tyhjalla.satelliitti.empty());
}

// The watch's alarm: a banner at the top of the drawing area that no other text overlaps,
// and the latest satellite position kept clear of texts by its ring.
TEST(ElavaTest, AnAlarmIsABannerAtTheTopAndRingsTheLatestPosition) {
  Arkki a;
  a.lahto("60", "05,0", "N", "024", "50,0", "E");
  for (int i = 0; i < 30; ++i) a.etappi({.aika = "0010", .matka = "01,0", .ks = "80 "});
  a.s.LaskenappiClick();
  const Reitti r = a.reitti();
  Elava e;
  e.satelliitti = {{60.09, 24.9}, {60.095, 24.95}, {60.1, 25.0}};
  e.halytys = "Satelliittipaikka 1,2 M lasketusta paikasta";
  const ElavaLehdella l = Projisoi(r, e);
  Kehys k(500, 360);
  Mitat m;
  AsetaKaistat(k, m, false);
  k.sovita(SovitusAlue(r, l));
  const Piirros p = Piirra(r, k, -1, {}, m, &l);
  EXPECT_TRUE(p.halytys);
  const Teksti* banneri = nullptr;
  for (const Teksti& t : p.tekstit)
    if (t.laji == Laji::Halytys) banneri = &t;
  ASSERT_NE(banneri, nullptr);
  EXPECT_EQ(banneri->teksti, e.halytys);
  const Laatikko alue = k.piirtoalue();
  EXPECT_TRUE(alue.sisaltaa(banneri->laatikko));
  EXPECT_LT(banneri->laatikko.y0 - alue.y0, 10);
  EXPECT_NEAR((banneri->laatikko.x0 + banneri->laatikko.x1) / 2, (alue.x0 + alue.x1) / 2, 1);
  ASSERT_TRUE(p.satelliittiViimeNakyy);
  for (const Teksti& t : p.tekstit) {
    if (&t == banneri) continue;
    EXPECT_FALSE(t.laatikko.leikkaa(banneri->laatikko)) << t.teksti;
    EXPECT_FALSE(t.laatikko.leikkaa(Ymparilla(p.satelliittiViime, kHalytysSade))) << t.teksti;
  }
}

}  // namespace
}  // namespace plot
