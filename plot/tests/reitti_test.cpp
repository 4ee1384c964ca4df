// The route read from a sheet driven as the window drives it, and the frame's drawing.
#include "plot/reitti.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "nav/nav.h"
#include "plot/piirros.h"
#include "plot/tests/arkki.h"
#include "sheet/memory_view.h"
#include "sheet/sheet.h"
#include "sheet/testing/satunnainen.h"
#include "sheet/testing/typing.h"

namespace plot {
namespace {

using sheet::testing::Leg;

using testi::Arkki;

// A route of the Gulf of Finland: four legs, two with a current.
void Suomenlahti(Arkki& a) {
  a.lahto("60", "05,0", "N", "024", "50,0", "E");
  a.etappi({.aika = "0130", .matka = "12,0", .ks = "120", .vs = "45 ", .vn = "1,5"});
  a.etappi({.aika = "0200", .matka = "16,0", .ks = "90 "});
  a.etappi(
      {.aika = "0100", .matka = "08,0", .ks = "60 ", .eranto = "8  ", .vs = "200", .vn = "2,0"});
  a.etappi({.aika = "0045", .matka = "06,0", .ks = "10 "});
  a.s.LaskenappiClick();
}

TEST(ReittiTest, PositionsAreTheTablesStoredValues) {
  Arkki a;
  Suomenlahti(a);
  const Reitti r = a.reitti();
  ASSERT_TRUE(r.lahtoOn());
  ASSERT_EQ(r.etapit().size(), 4u);
  EXPECT_EQ(r.lahto().y, MercatorY(a.s.PisteLati(0)));
  EXPECT_EQ(r.lahto().x, double{a.s.PisteLongi(0)} * 60);
  for (int i = 1; i <= 4; ++i) {
    const Etappi& e = r.etapit()[static_cast<std::size_t>(i - 1)];
    EXPECT_EQ(e.ep.y, MercatorY(a.s.PisteLati(i))) << "row " << i;
    EXPECT_EQ(e.ep.x, double{a.s.PisteLongi(i)} * 60) << "row " << i;
  }
}

TEST(ReittiTest, TheMarkIsTheLegStepWithoutTheCurrent) {
  Arkki a;
  Suomenlahti(a);
  const Reitti r = a.reitti();
  // Without a current the mark and the position are one: the same leg step.
  for (int i : {2, 4}) {
    const Etappi& e = r.etapit()[static_cast<std::size_t>(i - 1)];
    EXPECT_EQ(e.liput & kVirta, 0);
    EXPECT_EQ(e.dr.x, e.ep.x) << "row " << i;
    EXPECT_EQ(e.dr.y, e.ep.y) << "row " << i;
  }
  // With a current, the water track runs the leg's distance along its true course, and
  // the vector from the mark to the position is the drift along the set, as the table
  // writes it (1,5 kn for 1 h 30 min: 2,3).
  struct {
    int rivi;
    double ts, matka, vs, vm;
  } const kVirrat[] = {{1, 120, 12, 45, 2.3}, {3, 68, 8, 200, 2}};
  for (const auto& c : kVirrat) {
    const Etappi& e = r.etapit()[static_cast<std::size_t>(c.rivi - 1)];
    EXPECT_NE(e.liput & kVirta, 0);
    const double lati0 = a.s.PisteLati(c.rivi - 1);
    const double drLati = LatiY(e.dr.y);
    const double epLati = a.s.PisteLati(c.rivi);
    EXPECT_NEAR((drLati - lati0) * 60, c.matka * std::cos(c.ts * kPi / 180), 1e-3);
    EXPECT_NEAR((epLati - drLati) * 60, c.vm * std::cos(c.vs * kPi / 180), 1e-3);
    const double kl = std::cos((drLati + epLati) / 2 * kPi / 180);
    EXPECT_NEAR((e.ep.x - e.dr.x) * kl, c.vm * std::sin(c.vs * kPi / 180), 1e-3);
  }
}

TEST(ReittiTest, LegsNotYetCalculatedAreNotDrawn) {
  Arkki a;
  Suomenlahti(a);
  a.etappi({.matka = "05,0"});
  const Reitti r = a.reitti();
  EXPECT_EQ(r.hyvaksytyt(), 5);
  EXPECT_EQ(r.etapit().size(), 4u);
  EXPECT_EQ(r.laskematta(), 1);
  EXPECT_NE(r.tiedot()[0].find("laskematta 1"), std::string::npos) << r.tiedot()[0];
  a.s.PerunappiClick();
  a.s.PerunappiClick();
  EXPECT_EQ(a.reitti().etapit().size(), 3u);
}

TEST(ReittiTest, AcrossTheDateLineTheTrackStaysContinuous) {
  Arkki a;
  a.lahto("10", "00,0", "S", "179", "30,0", "E");
  for (int i = 0; i < 4; ++i) a.etappi({.matka = "30,0", .ks = "90 "});
  for (int i = 0; i < 4; ++i) a.etappi({.matka = "30,0", .ks = "270"});
  a.s.LaskenappiClick();
  const Reitti r = a.reitti();
  ASSERT_EQ(r.etapit().size(), 8u);
  double edellinen = r.lahto().x;
  for (std::size_t i = 0; i < 8; ++i) {
    const double x = r.etapit()[i].ep.x;
    EXPECT_NEAR(std::fabs(x - edellinen), 30 / std::cos(10 * kPi / 180), 0.01) << "leg " << i + 1;
    edellinen = x;
  }
  // Two legs east of the meridian 180 the table says W, the sheet keeps drawing east.
  EXPECT_LT(a.s.PisteLongi(2), 0);
  EXPECT_GT(r.etapit()[1].ep.x, 180 * 60);
  EXPECT_NE(r.tiedot()[4].find("E179"), std::string::npos) << r.tiedot()[4];
}

TEST(ReittiTest, PastThePoleItIsClampedAndSaysSo) {
  Arkki a;
  a.lahto("88", "00,0", "N", "010", "00,0", "E");
  a.etappi({.matka = "180,0", .ks = "0  "});
  a.etappi({.matka = "600,0", .ks = "90 ", .vs = "90 ", .vn = "50,0"});
  a.s.LaskenappiClick();
  const Reitti r = a.reitti();
  EXPECT_TRUE(r.rajattu());
  bool sanottu = false;
  for (const std::string& t : r.tiedot())
    sanottu = sanottu || t.find("rajattu") != std::string::npos;
  EXPECT_TRUE(sanottu);
  Kehys k(600, 400);
  k.sovita(r.alue());
  const Piirros p = Piirra(r, k);
  EXPECT_TRUE(Rajoissa(p, k));
  for (const Etappi& e : r.etapit()) EXPECT_LE(LatiY(e.ep.y), kRajaLati + 1e-9);
}

TEST(ReittiTest, DegenerateRoutesFrameAroundTheirPoint) {
  Arkki tyhja;
  EXPECT_FALSE(tyhja.reitti().lahtoOn());
  Arkki lahto;
  lahto.lahto("60", "00,0", "N", "025", "00,0", "E");
  Arkki paikallaan;
  paikallaan.lahto("60", "00,0", "N", "025", "00,0", "E");
  // Out along the course and back with the current, to the same stored position.
  for (int i = 0; i < 3; ++i) {
    paikallaan.etappi({.aika = "0100", .matka = "06,0", .ks = "0  ", .vs = "180", .vn = "6,0"});
  }
  paikallaan.s.LaskenappiClick();
  paikallaan.s.LopetanappiClick();
  for (Arkki* a : {&tyhja, &lahto, &paikallaan}) {
    const Reitti r = a->reitti();
    Kehys k(500, 400);
    k.sovita(r.alue());
    EXPECT_TRUE(std::isfinite(k.skaala()));
    const Piirros p = Piirra(r, k, 1);
    EXPECT_TRUE(Rajoissa(p, k));
    if (r.lahtoOn()) {
      EXPECT_TRUE(p.lahtoNakyy);
    }
    if (a == &lahto) {
      EXPECT_NEAR(p.lahto.x, 250, 1e-6);
      EXPECT_NEAR(p.lahto.y, 200, 1e-6);
    }
  }
}

TEST(ReittiTest, FinishDrawsTheOverallLineWithTheStatusTexts) {
  Arkki a;
  Suomenlahti(a);
  EXPECT_FALSE(a.reitti().valmis());
  a.s.LopetanappiClick();
  const Reitti r = a.reitti();
  ASSERT_TRUE(r.valmis());
  EXPECT_NE(a.v.status().find(r.paaTeksti()), std::string::npos)
      << a.v.status() << " / " << r.paaTeksti();
  EXPECT_EQ(r.loppu().x, r.etapit().back().ep.x);
  EXPECT_EQ(r.loppu().y, r.etapit().back().ep.y);
  EXPECT_FALSE(r.poikkeaa());  // a short route: mid-latitude is good to 0.1 M
  // Undo takes the line away again.
  a.s.PerunappiClick();
  EXPECT_FALSE(a.reitti().valmis());
}

TEST(ReittiTest, OverALargeChangeOfLatitudeTheExactRhumbLineDiffers) {
  Arkki a;
  a.lahto("57", "42,0", "N", "010", "00,0", "E");
  a.etappi({.aika = "9999", .matka = "1600,0", .ks = "30 "});
  a.s.LaskenappiClick();
  a.s.LopetanappiClick();
  const Reitti r = a.reitti();
  ASSERT_TRUE(r.valmis());
  EXPECT_TRUE(r.poikkeaa());
  const nav::SuuntaMatka l =
      nav::Loksodromi(a.s.PisteLati(0), a.s.PisteLongi(0), a.s.PisteLati(1), a.s.PisteLongi(1));
  const std::string rivi = "Tarkka loksodromi: suunta " + nav::LukuTeksti(l.suunta, 4, 1) +
                           "\xC2\xB0, matka " + nav::LukuTeksti(l.matka, 6, 1) + " M";
  bool loytyi = false, huomautus = false;
  for (const std::string& t : r.tiedot()) {
    loytyi = loytyi || t == rivi;
    huomautus = huomautus || t.rfind("Huomaa:", 0) == 0;
  }
  EXPECT_TRUE(loytyi) << rivi;
  EXPECT_TRUE(huomautus);
}

TEST(ReittiTest, AClickFindsTheNearestPosition) {
  Arkki a;
  Suomenlahti(a);
  const Reitti r = a.reitti();
  Kehys k(800, 600);
  k.sovita(r.alue());
  for (int rivi = 0; rivi <= 4; ++rivi) {
    const Piste p = k.kuvaan(r.piste(rivi));
    EXPECT_EQ(r.osuma(k, {p.x + 3, p.y - 2}), rivi);
  }
  EXPECT_EQ(r.osuma(k, {-100, -100}), -1);
}

// Fixes typed for rows of the route, then undo: each fix kept is drawn as its symbol at the
// projected fix, with the line from the projected estimate (the one the fix window compares
// with) to it; a fix whose row was undone is gone.
TEST(ReittiTest, FixesAreDrawnWithTheLineFromTheEstimate) {
  using Tekstit = std::vector<std::string>;
  const Tekstit kRivi2 = {"2", "60", "00,0", "N", "025", "40,0", "E"};
  const Tekstit kRivi4 = {"4", "60", "09,0", "N", "025", "55,0", "E"};
  struct Tapaus {
    const char* nimi;
    std::vector<Tekstit> havainnot;
    int peru;                // undo presses after the fixes
    std::vector<int> rivit;  // the rows whose fixes are drawn
  } const kTapaukset[] = {
      {"row2", {kRivi2}, 0, {2}},
      {"row2_row4", {kRivi2, kRivi4}, 0, {2, 4}},
      {"row2_row4_undo", {kRivi2, kRivi4}, 1, {2}},
      {"row4_undo", {kRivi4}, 1, {}},
  };
  for (const Tapaus& c : kTapaukset) {
    SCOPED_TRACE(c.nimi);
    Arkki a;
    Suomenlahti(a);
    for (const Tekstit& t : c.havainnot) a.s.KirjaaHavainto(t);
    for (int i = 0; i < c.peru; ++i) a.s.PerunappiClick();
    const Reitti r = a.reitti();
    ASSERT_EQ(r.havainnot().size(), c.rivit.size());
    Kehys k(800, 600);
    k.sovita(r.alue());
    const Piirros p = Piirra(r, k);
    EXPECT_TRUE(Rajoissa(p, k));
    ASSERT_EQ(p.havainnot.size(), c.rivit.size());
    ASSERT_EQ(p.havaintoVirrat.size(), c.rivit.size());
    for (std::size_t i = 0; i < c.rivit.size(); ++i) {
      const Havaintopiste& h = r.havainnot()[i];
      EXPECT_EQ(h.rivi, c.rivit[i]);
      const sheet::Havainto& kept = a.s.Havainnot()[i];
      const Piste fix = Projisoi(kept.Lati, kept.Longi);
      EXPECT_EQ(h.paikka.x, fix.x);
      EXPECT_EQ(h.paikka.y, fix.y);
      const sheet::Virtalaskelma v = a.s.LaskeVirta(h.rivi, kept.Lati, kept.Longi);
      ASSERT_TRUE(h.arvioOn);
      EXPECT_EQ(h.arvio.x, Projisoi(v.ArvioLati, v.ArvioLongi).x);
      EXPECT_EQ(h.arvio.y, Projisoi(v.ArvioLati, v.ArvioLongi).y);
      // From the departure the estimate is the table's position; after a fix it is not.
      if (h.rivi == 2) {
        EXPECT_EQ(h.arvio.x, r.piste(2).x);
        EXPECT_EQ(h.arvio.y, r.piste(2).y);
      } else {
        EXPECT_NE(h.arvio.y, r.piste(h.rivi).y);
      }
      const Piste f = k.kuvaan(fix), e = k.kuvaan(h.arvio);
      EXPECT_EQ(p.havainnot[i].rivi, h.rivi);
      EXPECT_NEAR(p.havainnot[i].p.x, f.x, 1e-9);
      EXPECT_NEAR(p.havainnot[i].p.y, f.y, 1e-9);
      EXPECT_NEAR(p.havaintoVirrat[i].a.x, e.x, 1e-9);
      EXPECT_NEAR(p.havaintoVirrat[i].a.y, e.y, 1e-9);
      EXPECT_NEAR(p.havaintoVirrat[i].b.x, f.x, 1e-9);
      EXPECT_NEAR(p.havaintoVirrat[i].b.y, f.y, 1e-9);
      double d2 = -1;
      EXPECT_EQ(r.havaintoOsuma(k, {f.x + 2, f.y - 2}, 8, d2), static_cast<int>(i));
      EXPECT_NEAR(d2, 8, 1e-9);
    }
  }
}

// A fix the reckoning continues from: the next leg is drawn from the fix (its ground track
// starting there, its water track and mark worked out from there), with a thin line from the
// row's estimate to the fix; with the choice off the leg starts at the estimate as before.
TEST(ReittiTest, ALegContinuedFromAFixStartsThere) {
  for (const bool jatka : {true, false}) {
    SCOPED_TRACE(jatka);
    Arkki a;
    Suomenlahti(a);
    a.s.KirjaaHavainto(
        sheet::KirjattavatTekstit({"2", "60", "00,0", "N", "025", "40,0", "E"}, jatka));
    const Reitti r = a.reitti();
    ASSERT_EQ(r.etapit().size(), 4u);
    ASSERT_EQ(r.havainnot().size(), 1u);
    const Havaintopiste& h = r.havainnot()[0];
    EXPECT_EQ(h.jatka, jatka);
    const Piste alku = r.alku(3);
    const Piste odotettu = jatka ? h.paikka : r.piste(2);
    EXPECT_EQ(alku.x, odotettu.x);
    EXPECT_EQ(alku.y, odotettu.y);
    EXPECT_EQ((r.etapit()[2].liput & kHavainnosta) != 0, jatka);
    for (const int rivi : {1, 2, 4}) {
      EXPECT_EQ(r.alku(rivi).x, r.piste(rivi - 1).x);
      EXPECT_EQ(r.alku(rivi).y, r.piste(rivi - 1).y);
    }
    // The mark of leg 3: the water track's end from where the leg began.
    nav::Etappi e;
    e.PaikkaLati = e.EdellinenLati = a.s.AlkuLati(3);
    e.PaikkaLongi = a.s.AlkuLongi(3);
    e.TSRad =
        nav::Store(nav::Divide(nav::TekstiLuku(a.v.cell(sheet::kTS, 3)), nav::kDegreeDivisor));
    e.Matka = nav::Store(nav::TekstiLuku(a.v.cell(sheet::kMatka, 3)));
    nav::VesiLasku(e);
    EXPECT_EQ(r.etapit()[2].dr.y, Projisoi(e.PaikkaLati, e.PaikkaLongi).y);

    Kehys k(800, 600);
    k.sovita(r.alue());
    const Piirros p = Piirra(r, k, 3);
    EXPECT_TRUE(Rajoissa(p, k));
    const Piste f = k.kuvaan(h.paikka), e2 = k.kuvaan(r.piste(2));
    ASSERT_EQ(p.jatkot.size(), jatka ? 1u : 0u);
    if (jatka) {
      EXPECT_NEAR(p.jatkot[0].a.x, e2.x, 1e-9);
      EXPECT_NEAR(p.jatkot[0].b.x, f.x, 1e-9);
      EXPECT_NEAR(p.jatkot[0].b.y, f.y, 1e-9);
    }
    // The ground track: a part of its own begins at the fix; the highlighted leg starts there.
    bool osaFixista = false;
    for (const std::size_t o : p.osat)
      osaFixista = osaFixista || (std::abs(p.maajalki[o].x - f.x) < 1e-9 &&
                                  std::abs(p.maajalki[o].y - f.y) < 1e-9);
    EXPECT_EQ(osaFixista, jatka);
    ASSERT_FALSE(p.korostus.empty());
    EXPECT_NEAR(p.korostus[0].a.x, k.kuvaan(odotettu).x, 1e-9);
    EXPECT_NEAR(p.korostus[0].a.y, k.kuvaan(odotettu).y, 1e-9);
  }
}

TEST(PiirrosTest, OnlyWhatTheFrameShowsIsDrawn) {
  Arkki a;
  a.lahto("00", "00,0", "N", "020", "00,0", "E");
  a.etappi({.aika = "0030", .matka = "03,0", .vs = "90 ", .vn = "1,0"});
  for (int i = 1; i < 1000; ++i) a.s.OkarvotnappiClick();
  a.s.LaskenappiClick();
  const Reitti r = a.reitti();
  Kehys k(800, 600);
  k.sovita(r.alue());
  const Piirros koko = Piirra(r, k);
  EXPECT_TRUE(Rajoissa(koko, k));
  // 1000 legs across 600 pixels: the track keeps about one point a pixel.
  EXPECT_LT(koko.maajalki.size(), 1000u);
  EXPECT_LT(koko.nimiot.size(), 40u);
  EXPECT_TRUE(koko.vesi.empty());  // sub-pixel legs draw no construction
  // Zoomed in on leg 1000: a few legs, each with its construction.
  k.aseta(r.piste(1000), 20);
  const Piirros lahi = Piirra(r, k, 1000);
  EXPECT_TRUE(Rajoissa(lahi, k));
  EXPECT_GT(lahi.vesi.size(), 2u);
  EXPECT_LT(lahi.vesi.size(), 40u);
  EXPECT_NEAR(static_cast<double>(lahi.vesi.size()), static_cast<double>(lahi.virta.size()), 1);
  EXPECT_EQ(lahi.korostus.size(), 3u);
  ASSERT_TRUE(lahi.korostusPaikka);
  EXPECT_NEAR(lahi.korostettu.x, 400, 1e-6);
}

bool SamaPiste(Piste a, Piste b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// Everything a reading gives, compared to the bit.
::testing::AssertionResult Samat(const Reitti& a, const Reitti& b) {
  if (a.lahtoOn() != b.lahtoOn() || a.rajattu() != b.rajattu() || a.valmis() != b.valmis() ||
      a.poikkeaa() != b.poikkeaa() || a.hyvaksytyt() != b.hyvaksytyt() ||
      !SamaPiste(a.lahto(), b.lahto()) || !SamaPiste(a.loppu(), b.loppu()) ||
      a.paaTeksti() != b.paaTeksti() || a.tiedot() != b.tiedot() || a.kuvaus() != b.kuvaus())
    return ::testing::AssertionFailure()
           << "the route's figures differ: " << a.kuvaus() << " / " << b.kuvaus();
  const Alue &p = a.alue(), &q = b.alue();
  if (!SamaPiste({p.x0, p.y0}, {q.x0, q.y0}) || !SamaPiste({p.x1, p.y1}, {q.x1, q.y1}) ||
      p.tyhja != q.tyhja)
    return ::testing::AssertionFailure() << "the extent differs";
  if (a.etapit().size() != b.etapit().size())
    return ::testing::AssertionFailure() << a.etapit().size() << " legs, " << b.etapit().size();
  for (std::size_t i = 0; i < a.etapit().size(); ++i) {
    const Etappi &x = a.etapit()[i], &y = b.etapit()[i];
    if (!SamaPiste(x.ep, y.ep) || !SamaPiste(x.dr, y.dr) || x.liput != y.liput)
      return ::testing::AssertionFailure() << "row " << i + 1 << " differs";
  }
  if (a.havainnot().size() != b.havainnot().size())
    return ::testing::AssertionFailure() << "the fixes differ";
  for (std::size_t i = 0; i < a.havainnot().size(); ++i) {
    const Havaintopiste &x = a.havainnot()[i], &y = b.havainnot()[i];
    if (!SamaPiste(x.paikka, y.paikka) || !SamaPiste(x.arvio, y.arvio) || x.rivi != y.rivi ||
        x.arvioOn != y.arvioOn)
      return ::testing::AssertionFailure() << "fix " << i << " differs";
  }
  return ::testing::AssertionSuccess();
}

// A plot open through a whole session reads the route after every command, keeping the
// marks it worked out before; each reading must equal a first reading of the same sheet
// (departures accepted again, legs changed, undone, calculated again, the separator
// changed).
TEST(ReittiTest, ARouteReadAfterEveryCommandEqualsAFirstReading) {
  for (unsigned siemen = 1; siemen <= 30; ++siemen) {
    sheet::testing::Nauhoitettu w;
    sheet::testing::Satunnainen g(siemen);
    nav::SetDecimalSeparator(',');
    g.Lahto(w);
    Reitti pidetty;
    for (int askel = 0; askel < 200; ++askel) {
      g.Askel(w);
      pidetty.lue(w.s);
      Reitti uusi;
      uusi.lue(w.s);
      ASSERT_TRUE(Samat(pidetty, uusi)) << "seed " << siemen << " step " << askel;
    }
    nav::SetDecimalSeparator(',');
  }
}

// The mark is worked out again when only the leg's start moved: a departure accepted
// again and calculated moves every start, while the legs' texts stay as they were.
TEST(ReittiTest, AMovedStartMovesTheMarks) {
  Arkki a;
  Suomenlahti(a);
  Reitti r;
  r.lue(a.s);
  const Piste ennen = r.etapit()[0].dr;
  a.lahto("60", "15,0", "N", "024", "50,0", "E");
  a.s.LaskenappiClick();
  r.lue(a.s);
  // Ten minutes of latitude further north: about 20 units of meridional parts at 60°.
  EXPECT_NEAR(r.etapit()[0].dr.y - ennen.y, 20, 0.1);
  EXPECT_TRUE(Samat(r, a.reitti()));
}

// Random sessions, drawn at random frames: every coordinate that reaches the painter is
// finite and near the frame.
TEST(PiirrosTest, RandomRoutesDrawWithinTheFrame) {
  for (unsigned siemen = 1; siemen <= 40; ++siemen) {
    sheet::testing::Nauhoitettu w;
    sheet::testing::Satunnainen g(siemen);
    g.Istunto(w, 150);
    Reitti r;
    r.lue(w.s);
    std::mt19937 m(siemen);
    std::uniform_real_distribution<double> u(0, 1);
    Kehys k(640, 480);
    k.sovita(r.alue());
    for (int j = 0; j < 20; ++j) {
      const Piirros p = Piirra(r, k, static_cast<int>(u(m) * 20) - 1);
      ASSERT_TRUE(Rajoissa(p, k)) << "seed " << siemen << " frame " << j;
      if (j % 3 == 0)
        k.zoomaa(std::pow(10.0, u(m) * 6 - 3), {u(m) * 640, u(m) * 480});
      else
        k.siirra(u(m) * 2000 - 1000, u(m) * 2000 - 1000);
      EXPECT_TRUE(r.osuma(k, {u(m) * 640, u(m) * 480}) >= -1);
    }
  }
}

}  // namespace
}  // namespace plot
