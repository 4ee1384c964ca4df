// Where the plot's texts go: a table of routes drawn fitted, zoomed in and out, with every
// text's box checked against every other, the marks, the ends of lines and the image; the
// overall line's label against the line drawn; the plot window's place on the desktop.
#include "plot/sijoittelu.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "nav/nav.h"
#include "plot/ikkunapaikka.h"
#include "plot/piirros.h"
#include "plot/reitti.h"
#include "plot/tests/arkki.h"
#include "sheet/sheet.h"

namespace plot {
namespace {

using testi::Arkki;

// A fix `siirto` minutes north and east of row `rivi`'s estimated position, as the fix
// window's texts.
std::vector<std::string> HavaintoTekstit(const sheet::Laskenta& s, int rivi, double siirto) {
  auto osat = [](double a, std::string& as, std::string& min, int leveys) {
    const double x = std::fabs(a);
    int d = static_cast<int>(x);
    int t = static_cast<int>(std::lround((x - d) * 600));
    if (t >= 600) {
      ++d;
      t -= 600;
    }
    char b[32];
    std::snprintf(b, sizeof b, "%0*d", leveys, d % 1000);
    as = b;
    std::snprintf(b, sizeof b, "%02d,%d", t / 10 % 100, t % 10);
    min = b;
  };
  const double lati = s.PisteLati(rivi) + siirto / 60, longi = s.PisteLongi(rivi) + siirto / 60;
  std::string la, lm, oa, om;
  osat(lati, la, lm, 2);
  osat(longi, oa, om, 3);
  return {std::to_string(rivi), la, lm, lati >= 0 ? "N" : "S", oa, om, longi >= 0 ? "E" : "W"};
}

struct Reittitapaus {
  const char* nimi;
  void (*tee)(Arkki&);
};

void Tihea(Arkki& a, bool lopeta) {
  a.lahto("60", "00,0", "N", "020", "00,0", "E");
  static const char* const kSuunnat[] = {"30 ", "90 ", "150", "90 ", "60 ", "120"};
  for (int i = 0; i < 300; ++i) {
    a.etappi({.aika = "0020", .matka = "02,0", .ks = kSuunnat[i % 6]});
  }
  a.s.LaskenappiClick();
  if (lopeta) a.s.LopetanappiClick();
}

// clang-format off
const Reittitapaus kReitit[] = {
  {"dense_300_legs", [](Arkki& a) { Tihea(a, false); }},
  {"dense_300_legs_finished", [](Arkki& a) { Tihea(a, true); }},
  {"seventeen_legs", [](Arkki& a) {
    a.lahto("59", "50,0", "N", "023", "00,0", "E");
    for (int i = 0; i < 16; ++i)
      a.etappi({.matka = "08,0", .ks = i % 2 ? "80 " : "50 "});
    a.etappi({.aika = "0015", .matka = "01,5", .ks = "90 "});
    a.s.LaskenappiClick();
    a.s.LopetanappiClick();
  }},
  {"across_180", [](Arkki& a) {
    a.lahto("10", "00,0", "S", "179", "30,0", "E");
    for (int i = 0; i < 6; ++i) a.etappi({.matka = "30,0", .ks = "90 "});
    for (int i = 0; i < 4; ++i) a.etappi({.matka = "30,0", .ks = "0  "});
    a.s.LaskenappiClick();
    a.s.LopetanappiClick();
  }},
  {"polar", [](Arkki& a) {
    a.lahto("84", "00,0", "N", "010", "00,0", "E");
    for (const char* ks : {"0  ", "0  ", "90 ", "90 ", "200"}) {
      a.etappi({.aika = "2000", .matka = "99,9", .ks = ks, .vs = "90 ",
                                          .vn = "1,0"});
    }
    a.s.LaskenappiClick();
  }},
  {"fixes", [](Arkki& a) {
    a.lahto("60", "05,0", "N", "024", "50,0", "E");
    for (int i = 0; i < 9; ++i) {
      a.etappi({.aika = "0130", .matka = "12,0", .ks = i < 5 ? "100" : "60 ",
                                          .vs = "200", .vn = "1,0"});
    }
    a.s.LaskenappiClick();
    a.s.KirjaaHavainto(HavaintoTekstit(a.s, 4, 3));
    a.s.KirjaaHavainto(HavaintoTekstit(a.s, 7, -2.5));
    a.s.LopetanappiClick();
  }},
  {"long_overall_line", [](Arkki& a) {
    a.lahto("57", "42,0", "N", "010", "00,0", "E");
    a.etappi({.aika = "9999", .matka = "1600,0", .ks = "30 "});
    a.s.LaskenappiClick();
    a.s.LopetanappiClick();
  }},
};
// clang-format on

struct Zoomi {
  const char* nimi;
  double kerroin;
};
const Zoomi kZoomit[] = {{"fitted", 1}, {"zoomed_in", 4}, {"zoomed_out", 0.3}};

std::string Nimi(const Laatikko& b) {
  char s[96];
  std::snprintf(s, sizeof s, "[%.1f,%.1f %.1f,%.1f]", b.x0, b.y0, b.x1, b.y1);
  return s;
}

Laatikko Ymparilla(Piste p, double r) {
  return {p.x - r, p.y - r, p.x + r, p.y + r};
}

// Every text against every other, the marks and line ends in the drawing area, and the
// image; the departure, the last position and the fixes labelled; the numbers thinned
// evenly and each nearer its own position than another numbered one.
void TarkistaTekstit(const Piirros& p, const Kehys& k, const Reitti& r) {
  const Laatikko kuva{0, 0, k.leveys(), k.korkeus()};
  const Laatikko alue = k.piirtoalue();
  std::vector<Laatikko> esteet;
  auto este = [&](Piste q, double sade) {
    // The painter clips the marks to the drawing area.
    const Laatikko b = Ymparilla(q, sade);
    if (!b.leikkaa(alue)) return;
    esteet.push_back({std::max(b.x0, alue.x0), std::max(b.y0, alue.y0), std::min(b.x1, alue.x1),
                      std::min(b.y1, alue.y1)});
  };
  for (Piste q : p.paikat) este(q, kPaikkaSade);
  for (Piste q : p.merkit) este(q, kMerkkiSade);
  for (const Nimio& h : p.havainnot) este(h.p, kKehaSade);
  if (p.lahtoNakyy) este(p.lahto, kKehaSade);
  for (const auto* janat : {&p.vesi, &p.virta, &p.havaintoVirrat}) {
    for (const Jana& j : *janat) {
      este(j.a, kPaaSade);
      este(j.b, kPaaSade);
    }
  }
  for (Piste q : p.maajalki) este(q, kPaaSade);
  if (p.paalinjaNakyy) {
    este(p.paalinja.a, kPaaSade);
    este(p.paalinja.b, kPaaSade);
  }

  for (std::size_t i = 0; i < p.tekstit.size(); ++i) {
    const Teksti& t = p.tekstit[i];
    SCOPED_TRACE("text \"" + t.teksti + "\" " + Nimi(t.laatikko));
    EXPECT_GT(t.laatikko.leveys(), 0);
    EXPECT_TRUE(kuva.sisaltaa(t.laatikko));
    const bool kaistalla = t.laji == Laji::Meridiaani || t.laji == Laji::Leveyspiiri ||
                           t.laji == Laji::Mittakaava || t.laji == Laji::Huomautus;
    if (kaistalla) {
      EXPECT_FALSE(t.laatikko.leikkaa(alue));
    } else {
      EXPECT_TRUE(alue.sisaltaa(t.laatikko));
    }
    for (std::size_t j = i + 1; j < p.tekstit.size(); ++j) {
      EXPECT_FALSE(t.laatikko.leikkaa(p.tekstit[j].laatikko))
          << "\"" << p.tekstit[j].teksti << "\" " << Nimi(p.tekstit[j].laatikko);
    }
    for (const Laatikko& e : esteet) EXPECT_FALSE(t.laatikko.leikkaa(e)) << "mark " << Nimi(e);
    if (p.mittaviivaNakyy) {
      const Laatikko viiva{p.mittaviiva.a.x, p.mittaviiva.a.y - 4, p.mittaviiva.b.x,
                           p.mittaviiva.b.y + 4};
      EXPECT_FALSE(t.laatikko.leikkaa(viiva)) << "the scale bar";
    }
  }
  if (p.mittaviivaNakyy) {
    EXPECT_TRUE(
        kuva.sisaltaa({p.mittaviiva.a.x, p.mittaviiva.a.y, p.mittaviiva.b.x, p.mittaviiva.b.y}));
  }

  // Who is labelled.
  auto rivinTeksti = [&](int rivi) -> const Teksti* {
    for (const Teksti& t : p.tekstit)
      if (t.laji == Laji::Rivi && t.rivi == rivi) return &t;
    return nullptr;
  };
  const int n = static_cast<int>(r.etapit().size());
  if (alue.sisaltaa(k.kuvaan(r.lahto()))) {
    EXPECT_NE(rivinTeksti(0), nullptr) << "departure";
  }
  if (alue.sisaltaa(k.kuvaan(r.piste(n)))) {
    EXPECT_NE(rivinTeksti(n), nullptr) << "last, " << n;
  }
  for (const Nimio& h : p.havainnot) {
    if (!alue.sisaltaa(h.p)) continue;
    bool loytyi = false;
    for (const Teksti& t : p.tekstit)
      loytyi = loytyi || (t.laji == Laji::Havainto && t.rivi == h.rivi &&
                          t.teksti == "H" + std::to_string(h.rivi));
    EXPECT_TRUE(loytyi) << "fix " << h.rivi;
  }
  EXPECT_GE(p.harvennus, 1);
  EXPECT_EQ(HarvennusTeksti(p.harvennus, n, p.numeroimatta).empty(),
            p.harvennus == 1 && p.numeroimatta == 0);
  int nakyvat = 0;
  for (int j = 0; j <= n; ++j) nakyvat += alue.sisaltaa(k.kuvaan(r.piste(j)));
  EXPECT_EQ(p.numeroimatta, nakyvat - static_cast<int>(p.nimiot.size()));
  for (const Teksti& t : p.tekstit) {
    if (t.laji != Laji::Rivi) continue;
    if (t.rivi != 0 && t.rivi != n) {
      EXPECT_EQ(t.rivi % p.harvennus, 0) << t.rivi << " thinned by " << p.harvennus;
    }
    // Nearer its own position than any other numbered position (or fix) a few pixels away.
    const Piste oma = k.kuvaan(r.piste(t.rivi));
    auto etaisyys = [&](Piste q) {
      const double dx = std::max({t.laatikko.x0 - q.x, 0.0, q.x - t.laatikko.x1});
      const double dy = std::max({t.laatikko.y0 - q.y, 0.0, q.y - t.laatikko.y1});
      return std::hypot(dx, dy);
    };
    const double d = etaisyys(oma);
    EXPECT_LE(d, 40) << "row " << t.rivi;
    if (t.rivi == 0 || t.rivi == n) continue;  // always labelled, if need be beside another
    std::vector<Piste> muut;
    for (const Nimio& q : p.nimiot) muut.push_back(q.p);
    for (const Nimio& h : p.havainnot) muut.push_back(h.p);
    for (Piste q : muut) {
      if (std::hypot(q.x - oma.x, q.y - oma.y) <= 4) continue;
      EXPECT_GT(etaisyys(q), d + 4)
          << "row " << t.rivi << "'s number is as near another numbered place";
    }
  }
}

class SijoitteluTest : public ::testing::TestWithParam<std::tuple<Reittitapaus, Zoomi>> {};

TEST_P(SijoitteluTest, NoTextHidesAnother) {
  const auto& [reitti, zoomi] = GetParam();
  Arkki a;
  reitti.tee(a);
  Reitti r;
  r.lue(a.s);
  ASSERT_TRUE(r.lahtoOn());
  const Mitat m;
  Kehys k(640, 480);
  AsetaKaistat(k, m, r.rajattu());
  k.sovita(r.alue());
  k.zoomaa(zoomi.kerroin, {k.leveys() / 2, k.korkeus() / 2});
  const Piirros p = Piirra(r, k, -1, {}, m);
  EXPECT_TRUE(Rajoissa(p, k));
  TarkistaTekstit(p, k, r);
  // The graticule is labelled, and the scale says its latitude.
  int meridiaaneja = 0, piireja = 0, asteikkoja = 0;
  for (const Teksti& t : p.tekstit) {
    meridiaaneja += t.laji == Laji::Meridiaani;
    piireja += t.laji == Laji::Leveyspiiri;
    if (t.laji == Laji::Mittakaava) {
      ++asteikkoja;
      EXPECT_EQ(t.teksti, p.mittakaava.teksti + " leveydellä " + p.mittakaava.latiTeksti);
    }
  }
  EXPECT_GE(meridiaaneja, 2);
  EXPECT_GE(piireja, 2);
  EXPECT_EQ(asteikkoja, 1);
  if (std::string(reitti.nimi) == "polar") {
    EXPECT_TRUE(r.rajattu());
  }
  if (r.rajattu()) {
    bool huomautus = false;
    for (const Teksti& t : p.tekstit) huomautus = huomautus || t.laji == Laji::Huomautus;
    EXPECT_TRUE(huomautus);
  }
}

INSTANTIATE_TEST_SUITE_P(Reitit, SijoitteluTest,
                         ::testing::Combine(::testing::ValuesIn(kReitit),
                                            ::testing::ValuesIn(kZoomit)),
                         [](const auto& i) {
                           return std::string(std::get<0>(i.param).nimi) + "_" +
                                  std::get<1>(i.param).nimi;
                         });

// Fitted, the dense route's numbers are thinned evenly and the panel says so; zoomed in on
// a part every number there is written. On 17 legs the last is labelled beside its own
// position, not between it and the one before.
TEST(HarvennusTest, DenseNumbersAreThinnedEvenlyFirstAndLastKept) {
  Arkki a;
  Tihea(a, false);
  Reitti r;
  r.lue(a.s);
  const Mitat m;
  Kehys k(640, 480);
  AsetaKaistat(k, m, false);
  k.sovita(r.alue());
  const Piirros koko = Piirra(r, k, -1, {}, m);
  EXPECT_GT(koko.harvennus, 1);
  EXPECT_NE(HarvennusTeksti(koko.harvennus, 300, koko.numeroimatta).find("harvennettu"),
            std::string::npos);
  std::vector<int> rivit;
  for (const Teksti& t : koko.tekstit)
    if (t.laji == Laji::Rivi) rivit.push_back(t.rivi);
  ASSERT_GE(rivit.size(), 4u);
  EXPECT_NE(std::find(rivit.begin(), rivit.end(), 0), rivit.end());
  EXPECT_NE(std::find(rivit.begin(), rivit.end(), 300), rivit.end());

  k.aseta(r.piste(150), 40);
  const Piirros lahi = Piirra(r, k, -1, {}, m);
  EXPECT_EQ(lahi.harvennus, 1);
  EXPECT_EQ(lahi.numeroimatta, 0);
  EXPECT_TRUE(HarvennusTeksti(lahi.harvennus, 300, lahi.numeroimatta).empty());
}

// The overall line on the Mercator sheet is a rhumb line: its label gives the exact rhumb
// line's figures, and the course is the one the line is drawn at (27,2°, 1557,4 M here,
// where the status line's mid-latitude figures say 30,0° and 1600,0 M).
TEST(PaalinjaTest, TheLabelGivesTheLineDrawn) {
  Arkki a;
  kReitit[6].tee(a);
  Reitti r;
  r.lue(a.s);
  ASSERT_TRUE(r.valmis());
  const nav::SuuntaMatka l =
      nav::Loksodromi(a.s.PisteLati(0), a.s.PisteLongi(0), a.s.PisteLati(1), a.s.PisteLongi(1));
  EXPECT_EQ(r.linjaTeksti(), "Loksodromi " + nav::LukuTeksti(l.suunta, 4, 1) + "\xC2\xB0 / " +
                                 nav::LukuTeksti(l.matka, 6, 1) + " M");
  EXPECT_EQ(r.linjaTeksti(), "Loksodromi 27,2\xC2\xB0 / 1557,4 M");
  EXPECT_NE(r.paaTeksti().find("30,0\xC2\xB0"), std::string::npos) << r.paaTeksti();
  // GeographicLib's RhumbSolve, when installed, on the sphere whose minute is the mile.
  char komento[256];
  std::snprintf(komento, sizeof komento,
                "command -v RhumbSolve >/dev/null && echo '%.9f %.9f %.9f %.9f' | "
                "RhumbSolve -i -e %.12f 0 -p 9",
                double{a.s.PisteLati(0)}, double{a.s.PisteLongi(0)}, double{a.s.PisteLati(1)},
                double{a.s.PisteLongi(1)}, 10800 / kPi);
  if (FILE* f = popen(komento, "r")) {
    double suunta = 0, matka = 0;
    if (std::fscanf(f, "%lf %lf", &suunta, &matka) == 2) {
      EXPECT_NEAR(suunta, static_cast<double>(l.suunta), 1e-6);
      EXPECT_NEAR(matka, static_cast<double>(l.matka), 1e-6);
    }
    pclose(f);
  }
  const Mitat m;
  Kehys k(640, 480);
  AsetaKaistat(k, m, false);
  k.sovita(r.alue());
  const Piirros p = Piirra(r, k, -1, {}, m);
  ASSERT_TRUE(p.paalinjaNakyy);
  const double piirretty =
      std::atan2(p.paalinja.b.x - p.paalinja.a.x, -(p.paalinja.b.y - p.paalinja.a.y)) * 180 / kPi;
  EXPECT_NEAR(piirretty, static_cast<double>(l.suunta), 0.05);
  int tekstit = 0;
  for (const Teksti& t : p.tekstit)
    if (t.laji == Laji::Paalinja) {
      ++tekstit;
      EXPECT_EQ(t.teksti, r.linjaTeksti());
    }
  EXPECT_EQ(tekstit, 1);
}

// ---------------------------------------------------------------------------------------
// The plot window's place.

struct PaikkaTapaus {
  const char* nimi;
  Suorakaide ruutu, paaikkuna, koko;
  Suorakaide odotettu;  // leveys 0: none beside; checked for the least cover instead
};

// clang-format off
const PaikkaTapaus kPaikat[] = {
  // 1280×1024 with the main window at the top left: below it, whole.
  {"below_whole", {0, 0, 1280, 1024}, {0, 0, 681, 380}, {0, 0, 900, 600}, {0, 388, 900, 600}},
  // A lower screen: to its right, narrowed to the room.
  {"right_narrowed", {0, 0, 1280, 720}, {0, 0, 681, 380}, {0, 0, 900, 600}, {689, 0, 591, 600}},
  {"right_whole", {0, 0, 1920, 1080}, {100, 50, 681, 380}, {0, 0, 900, 600}, {789, 50, 900, 600}},
  // At the right edge: to its left, or below where that gives a larger window.
  {"left", {0, 0, 1280, 720}, {599, 100, 681, 380}, {0, 0, 900, 600}, {0, 100, 591, 600}},
  {"below_larger_than_left", {0, 0, 1280, 1024}, {599, 100, 681, 380}, {0, 0, 900, 600},
   {380, 488, 900, 536}},
  // A wide main window with room below it.
  {"below", {0, 0, 1280, 1024}, {0, 0, 1200, 380}, {0, 0, 900, 600}, {0, 388, 900, 600}},
  // The room beside is less than the smallest window: where it covers least.
  {"centred_none_beside", {0, 0, 1280, 1024}, {300, 322, 681, 380}, {0, 0, 900, 600}, {}},
  {"small_screen", {0, 0, 800, 600}, {60, 40, 681, 380}, {0, 0, 900, 600}, {}},
  // A second screen to the right: the main window's own screen is the one given.
  {"second_screen", {1280, 0, 1920, 1080}, {1300, 30, 681, 380}, {0, 0, 900, 600},
   {1989, 30, 900, 600}},
};
// clang-format on

TEST(IkkunanPaikkaTest, BesideWhereThereIsRoomElseCoveringTheLeast) {
  const Suorakaide pienin{0, 0, 480, 360};
  for (const PaikkaTapaus& c : kPaikat) {
    SCOPED_TRACE(c.nimi);
    const Suorakaide p = IkkunanPaikka(c.ruutu, c.paaikkuna, c.koko, pienin);
    // Always whole on the screen, at least the smallest size.
    EXPECT_EQ(Yhteinen(p, c.ruutu), static_cast<long long>(p.leveys) * p.korkeus);
    EXPECT_GE(p.leveys, pienin.leveys);
    EXPECT_GE(p.korkeus, pienin.korkeus);
    if (c.odotettu.leveys > 0) {
      EXPECT_EQ(p, c.odotettu) << p.x << "," << p.y << " " << p.leveys << "x" << p.korkeus;
      EXPECT_EQ(Yhteinen(p, c.paaikkuna), 0);
      continue;
    }
    // No place of the asked size on the screen covers less of the main window.
    const int w = std::min(c.koko.leveys, c.ruutu.leveys);
    const int h = std::min(c.koko.korkeus, c.ruutu.korkeus);
    EXPECT_EQ(p.leveys, w);
    EXPECT_EQ(p.korkeus, h);
    long long vahin = -1;
    for (int x = c.ruutu.x; x <= c.ruutu.oikea() - w; x += 2)
      for (int y = c.ruutu.y; y <= c.ruutu.ala() - h; y += 2) {
        const long long a = Yhteinen({x, y, w, h}, c.paaikkuna);
        if (vahin < 0 || a < vahin) vahin = a;
      }
    EXPECT_LE(Yhteinen(p, c.paaikkuna), vahin);
  }
}

TEST(IkkunanPaikkaTest, ARememberedPlaceIsKeptOnlyOnAScreen) {
  const std::vector<Suorakaide> yksi = {{0, 0, 1280, 1024}};
  const std::vector<Suorakaide> kaksi = {{0, 0, 1280, 1024}, {1280, 0, 1920, 1080}};
  struct {
    Suorakaide paikka;
    const std::vector<Suorakaide>* ruudut;
    bool odotettu;
  } const kTapaukset[] = {
      {{700, 100, 560, 600}, &yksi, true},
      {{1600, 100, 900, 600}, &yksi, false},  // on a screen no longer there
      {{1600, 100, 900, 600}, &kaksi, true},
      {{1000, 100, 900, 600}, &kaksi, false},  // across two screens: on neither mostly
      {{700, -40, 560, 600}, &yksi, false},    // the title bar above the screen
      {{1230, 100, 560, 600}, &yksi, false},   // most of it off the right edge
      {{0, 0, 0, 0}, &yksi, false},
  };
  for (const auto& c : kTapaukset) {
    EXPECT_EQ(Ruudulla(c.paikka, *c.ruudut), c.odotettu)
        << c.paikka.x << "," << c.paikka.y << " " << c.paikka.leveys << "x" << c.paikka.korkeus;
  }
}

}  // namespace
}  // namespace plot
