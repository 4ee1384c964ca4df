// Legs formed from the instruments: sentences fed at their receive times, the legs that
// close and the texts a navigator would type for them — the interval, an alteration of
// course ending where the turn began, a yaw that is not one, the heading sources and their
// deviation and variation, the log, the rounding carried, stale data held and then closed,
// overflow, the command and the fix.
#include "instrumentit/etapinmuodostus.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "nav/nav.h"
#include "sheet/taulukko.h"

namespace instrumentit {
namespace {

// A leg as one text: the reason, then the field texts in tab order, separated by "|".
std::string Teksti(const Muodostettu& m) {
  std::string s = SyyTeksti(m.syy);
  for (const auto& [f, t] : m.kentat) s += "|" + t;
  return s;
}

struct Ajo {
  explicit Ajo(Muodostusasetukset a = {}) : m(a) { nav::SetDecimalSeparator(','); }

  void Lause(double t, const std::string& runko) {
    Sentence s;
    const Outcome o = r.Read(WithChecksum(runko), s);
    m.Lue(t, o, s, legs);
  }
  // Every second from a to b (exclusive): `suunta(t)` as `laji` ("HDT", "HDG…", "HDM",
  // "THS", none when it gives nothing) and the speed through the water by VHW (or none when
  // negative).
  void Purjehdi(double a, double b, const std::function<std::string(double)>& suunta,
                double nopeus) {
    for (double t = a; t < b; t += 1) {
      const std::string h = suunta(t);
      if (!h.empty()) Lause(t, h);
      if (nopeus >= 0) {
        char v[64];
        std::snprintf(v, sizeof v, "VWVHW,,T,,M,%.2f,N,,K", nopeus);
        Lause(t, v);
      }
    }
  }
  std::vector<std::string> Tekstit() const {
    std::vector<std::string> v;
    for (const Muodostettu& l : legs) v.push_back(Teksti(l));
    return v;
  }

  Reader r;
  Etapinmuodostaja m;
  std::vector<Muodostettu> legs;
};

std::function<std::string(double)> Hdt(double h) {
  return [h](double) {
    char v[40];
    std::snprintf(v, sizeof v, "HEHDT,%.1f,T", h);
    return std::string(v);
  };
}

struct Tapaus {
  const char* nimi;
  std::function<void(Ajo&)> aja;
  std::vector<std::string> etapit;
  Muodostusasetukset asetukset = {};
};

void PrintTo(const Tapaus& t, std::ostream* os) {
  *os << t.nimi;
}

const Tapaus kTapaukset[] = {
    {"hourly_then_command",
     [](Ajo& a) {
       a.Purjehdi(0, 5400, Hdt(45), 6);
       a.m.Paata(5400, Paattymissyy::kKomento, a.legs);
     },
     {"määräaika|0100|06,0|045|0  |0  |0  |000|0,0",
      "navigaattorin komento|0030|03,0|045|0  |0  |0  |000|0,0"}},
    {"alteration_ends_where_the_turn_began",
     [](Ajo& a) {
       a.Purjehdi(0, 1800, Hdt(45), 6);
       a.Purjehdi(1800, 3600, Hdt(90), 6);
       a.m.Paata(3600, Paattymissyy::kKomento, a.legs);
     },
     {"suunnanmuutos|0030|03,0|045|0  |0  |0  |000|0,0",
      "navigaattorin komento|0030|03,0|090|0  |0  |0  |000|0,0"}},
    {"alteration_by_a_slow_turn",
     [](Ajo& a) {
       a.Purjehdi(0, 1800, Hdt(45), 6);
       // 1° a second for 45 s, then steady.
       a.Purjehdi(
           1800, 3600, [](double t) { return Hdt(std::min(90.0, 45 + (t - 1800)))(t); }, 6);
       a.m.Paata(3600, Paattymissyy::kKomento, a.legs);
     },
     {"suunnanmuutos|0030|03,0|045|0  |0  |0  |000|0,0",
      "navigaattorin komento|0030|03,0|090|0  |0  |0  |000|0,0"}},
    {"wide_turn_is_one_alteration",
     [](Ajo& a) {
       a.Purjehdi(0, 1800, Hdt(45), 6);
       // 3° a second through 90°: the sweep in the new leg does not start another.
       a.Purjehdi(
           1800, 3600, [](double t) { return Hdt(std::min(135.0, 45 + 3 * (t - 1800)))(t); }, 6);
       a.m.Paata(3600, Paattymissyy::kKomento, a.legs);
     },
     {"suunnanmuutos|0030|03,0|045|0  |0  |0  |000|0,0",
      "navigaattorin komento|0030|03,0|134|0  |0  |0  |000|0,0"}},
    {"yaw_of_50_s_is_no_alteration",
     [](Ajo& a) {
       a.Purjehdi(0, 1000, Hdt(45), 6);
       a.Purjehdi(1000, 1050, Hdt(70), 6);
       a.Purjehdi(1050, 1800, Hdt(45), 6);
       a.m.Paata(1800, Paattymissyy::kKomento, a.legs);
     },
     {"navigaattorin komento|0030|03,0|046|0  |0  |0  |000|0,0"}},
    {"turn_within_the_angle_is_no_alteration",
     [](Ajo& a) {
       a.Purjehdi(0, 1800, Hdt(45), 6);
       a.Purjehdi(1800, 3600, Hdt(54), 6);
       a.m.Paata(3600, Paattymissyy::kKomento, a.legs);
     },
     {"määräaika|0100|06,0|050|0  |0  |0  |000|0,0"}},
    {"compass_heading_with_the_sensors_corrections",
     [](Ajo& a) {
       a.Purjehdi(
           0, 1800, [](double) { return std::string("HCHDG,040.0,2.0,E,7.0,E"); }, 6);
       a.m.Paata(1800, Paattymissyy::kKomento, a.legs);
     },
     {"navigaattorin komento|0030|03,0|040|2  |7  |0  |000|0,0"}},
    {"compass_heading_with_the_navigators_values",
     [](Ajo& a) {
       a.m.AsetaKasiarvot(
           {.eksyma = -3, .eranto = 8, .sorto = -2, .virranSuunta = 135, .virranNopeus = 5});
       a.Purjehdi(
           0, 1800, [](double) { return std::string("HCHDG,350.0,,,,"); }, 6);
       a.m.Paata(1800, Paattymissyy::kKomento, a.legs);
     },
     {"navigaattorin komento|0030|03,0|350|-3 |8  |-2 |135|0,5"}},
    {"magnetic_heading_with_the_navigators_variation",
     [](Ajo& a) {
       a.m.AsetaKasiarvot({.eksyma = -3, .eranto = -12});
       a.Purjehdi(
           0, 1800, [](double) { return std::string("HEHDM,005.0,M"); }, 6);
       a.m.Paata(1800, Paattymissyy::kKomento, a.legs);
     },
     {"navigaattorin komento|0030|03,0|005|0  |-12|0  |000|0,0"}},
    {"true_heading_preferred_to_the_compass",
     [](Ajo& a) {
       a.m.AsetaKasiarvot({.eksyma = 4, .eranto = 8});
       a.Purjehdi(
           0, 1800,
           [&a](double t) {
             a.Lause(t, "HCHDG,020.0,,,,");
             return std::string("INTHS,100.0,A");
           },
           6);
       a.m.Paata(1800, Paattymissyy::kKomento, a.legs);
     },
     {"navigaattorin komento|0030|03,0|100|0  |0  |0  |000|0,0"}},
    {"log_differences_before_speed",
     [](Ajo& a) {
       // The log gives 6 kn; the speed sentence says 3.
       for (double t = 0; t < 1800; t += 1) {
         a.Lause(t, "HEHDT,200.0,T");
         a.Lause(t, "VWVHW,,T,,M,3.00,N,,K");
         if (std::fmod(t, 10) == 0) {
           char v[64];
           std::snprintf(v, sizeof v, "IIVLW,%.3f,N,,N", 1000 + 6 * t / 3600);
           a.Lause(t, v);
         }
       }
       a.m.Paata(1800, Paattymissyy::kKomento, a.legs);
     },
     {"navigaattorin komento|0030|03,0|200|0  |0  |0  |000|0,0"}},
    {"rounding_carried_to_the_next_leg",
     [](Ajo& a) {
       // Legs of 1010 s at 5.1 kn: 16,83 min and 1,431 M each; 50,5 min and 4,292 M in all.
       for (int k = 1; k <= 3; ++k) {
         a.Purjehdi(1010 * (k - 1), 1010 * k, Hdt(10), 5.1);
         a.m.Paata(1010 * k, Paattymissyy::kKomento, a.legs);
       }
     },
     {"navigaattorin komento|0017|01,4|010|0  |0  |0  |000|0,0",
      "navigaattorin komento|0017|01,5|010|0  |0  |0  |000|0,0",
      "navigaattorin komento|0017|01,4|010|0  |0  |0  |000|0,0"}},
    {"heading_gone_30_s_held",
     [](Ajo& a) {
       a.Purjehdi(0, 900, Hdt(45), 6);
       a.Purjehdi(
           900, 930, [](double) { return std::string(); }, 6);
       a.Purjehdi(930, 1800, Hdt(45), 6);
       a.m.Paata(1800, Paattymissyy::kKomento, a.legs);
     },
     {"navigaattorin komento|0030|03,0|045|0  |0  |0  |000|0,0"}},
    {"heading_gone_120_s_closes_and_the_gap_is_left_out",
     [](Ajo& a) {
       a.Purjehdi(0, 900, Hdt(45), 6);
       // The heading's last at 899: stale from 909, held to 969, then the leg closed.
       a.Purjehdi(
           900, 1020, [](double) { return std::string(); }, 6);
       a.Purjehdi(1020, 1800, Hdt(45), 6);
       a.m.Paata(1800, Paattymissyy::kKomento, a.legs);
     },
     {"tiedot puuttuvat|0016|01,6|045|0  |0  |0  |000|0,0",
      "navigaattorin komento|0013|01,3|045|0  |0  |0  |000|0,0"}},
    {"silence_closes_without_a_sentence",
     [](Ajo& a) {
       a.Purjehdi(0, 900, Hdt(45), 6);
       a.m.Aika(2000, a.legs);
       // The data has been stale since 5 s after the last sentence at 899, the gap stated.
       EXPECT_EQ(a.m.Kaynnissa().katkoAlkaen, 904);
       EXPECT_EQ(a.legs.at(0).katko, 60);
       a.Purjehdi(2000, 2001, Hdt(45), 6);
       EXPECT_FALSE(a.m.Kaynnissa().katkoAlkaen);
     },
     {"tiedot puuttuvat|0016|01,6|045|0  |0  |0  |000|0,0"}},
    {"closed_before_the_distance_overflows",
     [](Ajo& a) { a.Purjehdi(0, 18100, Hdt(0), 20); },
     {"kenttä täyttyisi|0457|99,0|000|0  |0  |0  |000|0,0"},
     [] {
       Muodostusasetukset a;
       a.vali = 1e6;
       return a;
     }()},
    {"fix_closes",
     [](Ajo& a) {
       a.Purjehdi(0, 600, Hdt(300), 6);
       a.m.Paata(600, Paattymissyy::kHavainto, a.legs);
     },
     {"havaittu paikka|0010|01,0|300|0  |0  |0  |000|0,0"}},
    {"too_short_runs_on",
     [](Ajo& a) {
       a.Purjehdi(0, 20, Hdt(300), 6);
       EXPECT_FALSE(a.m.Paata(20, Paattymissyy::kKomento, a.legs));
       a.Purjehdi(20, 600, Hdt(300), 6);
       EXPECT_TRUE(a.m.Paata(600, Paattymissyy::kKomento, a.legs));
     },
     {"navigaattorin komento|0010|01,0|300|0  |0  |0  |000|0,0"}},
    {"no_speed_no_leg",
     [](Ajo& a) {
       a.Purjehdi(0, 600, Hdt(300), -1);
       EXPECT_FALSE(a.m.Paata(600, Paattymissyy::kKomento, a.legs));
     },
     {}},
};

class Etapit : public ::testing::TestWithParam<Tapaus> {};

TEST_P(Etapit, FormedAsTheNavigatorWouldType) {
  Ajo a(GetParam().asetukset);
  GetParam().aja(a);
  EXPECT_EQ(a.Tekstit(), GetParam().etapit);
  for (const Muodostettu& l : a.legs) {
    for (const auto& [f, t] : l.kentat)
      EXPECT_TRUE(sheet::KenttaHyvaksyy(f, t)) << sheet::KentanNimi(f) << " '" << t << "'";
  }
}

INSTANTIATE_TEST_SUITE_P(Muodostus, Etapit, ::testing::ValuesIn(kTapaukset),
                         [](const auto& i) { return std::string(i.param.nimi); });

// The legs' times and distances sum to what was measured, to the fields' resolution.
TEST(Etapit, SumsEqualWhatWasMeasured) {
  Ajo a;
  double t = 0;
  for (int k = 0; k < 40; ++k) {
    const double kesto = 600 + 37 * k;
    a.Purjehdi(t, t + kesto, Hdt(10 + 25 * (k % 2)), 4.3 + 0.07 * k);
    t += kesto;
    a.m.Paata(t, Paattymissyy::kKomento, a.legs);
  }
  long long minuutit = 0, kymmenykset = 0;
  double aika = 0, matka = 0;
  for (const Muodostettu& l : a.legs) {
    const std::string& ta = l.kentat[0].second;
    const std::string& tm = l.kentat[1].second;
    minuutit += std::stoll(ta.substr(0, 2)) * 60 + std::stoll(ta.substr(2));
    kymmenykset += std::stoll(tm.substr(0, 2)) * 10 + std::stoll(tm.substr(3));
    aika += l.aika;
    matka += l.matka;
  }
  EXPECT_EQ(minuutit, std::llround(aika / 60));
  EXPECT_EQ(kymmenykset, std::llround(matka * 10));
  EXPECT_NEAR(aika, t, 1e-6);
}

// ---------------------------------------------------------------------------------------
// The speed a log's distance implies, for the panel

// What is expected of the speed at a moment: anything (settling), none, or within [lo, hi].
struct Odotus {
  enum { kMika, kEi, kValilla } laji = kMika;
  double lo = 0, hi = 0;
};
Odotus Mika() { return {}; }
Odotus Ei() { return {Odotus::kEi}; }
Odotus Noin(double lo, double hi) { return {Odotus::kValilla, lo, hi}; }

// A log of 0,01 M sailing `solmut` from `alku` (M) at t = 0, read as VLW's text gives it.
double Lokilla(double alku, double solmut, double t) {
  return std::floor(alku * 100 + solmut * t / 36 + 1e-9) / 100;
}

struct LokiTapaus {
  const char* nimi;
  double loppu;                                       // s
  std::function<std::optional<double>(double)> loki;  // the reading at t, none when silent
  std::function<Odotus(double)> odotus;
  double jakso = 1;                // s between readings
  double laskeva = INFINITY;       // from here on the speed never rises
};

void PrintTo(const LokiTapaus& t, std::ostream* os) { *os << t.nimi; }

const LokiTapaus kLokiTapaukset[] = {
    {"steady_6_kn_at_1_hz", 600, [](double t) { return Lokilla(1234.56, 6, t); },
     [](double t) {
       return t < 18 ? Ei() : t < 40 ? Mika() : t < 70 ? Noin(5.7, 6.3) : Noin(5.95, 6.05);
     }},
    // A step every 2,69 s seen at whole seconds: each seen up to a second late.
    {"steady_13_4_kn_at_1_hz", 900, [](double t) { return Lokilla(17.03, 13.4, t); },
     [](double t) { return t < 70 ? Mika() : Noin(13.33, 13.47); }},
    {"steady_20_kn_at_5_hz", 300, [](double t) { return Lokilla(10.00, 20, t); },
     [](double t) { return t < 20 ? Ei() : t < 70 ? Mika() : Noin(19.95, 20.05); }, 0.2},
    {"steady_0_3_kn_a_step_in_two_minutes", 1200, [](double t) { return Lokilla(500, 0.3, t); },
     [](double t) { return t < 240 ? Mika() : Noin(0.29, 0.31); }},
    {"stopping_falls_to_0_within_a_minute", 400,
     [](double t) { return Lokilla(1234.56, 6, std::min(t, 120.0)); },
     [](double t) {
       return t < 70    ? Mika()
              : t < 133 ? Noin(5.88, 6.12)
              : t < 150 ? Noin(2.0, 6.12)
              : t < 180 ? Noin(1.0, 2.5)
                        : Noin(0, 0);
     },
     1, 120},
    {"never_advancing_reads_0_after_a_minute", 200, [](double) { return 500.0; },
     [](double t) { return t < 60 ? Ei() : Noin(0, 0); }},
    {"reset_to_zero_starts_afresh", 400,
     [](double t) { return t < 100 ? Lokilla(1234.56, 6, t) : Lokilla(0, 6, t - 100); },
     [](double t) {
       return t < 70 ? Mika() : t < 100 ? Noin(5.88, 6.12) : t < 118 ? Ei()
              : t < 190 ? Mika() : Noin(5.88, 6.12);
     }},
    {"one_reading_back_starts_afresh", 400,
     [](double t) { return Lokilla(1234.56, 6, t) - (t == 100 ? 0.05 : 0); },
     [](double t) {
       return t < 100 ? Mika() : t < 118 ? Ei() : t < 190 ? Mika() : Noin(5.85, 6.15);
     }},
    {"jump_of_5_M_starts_afresh", 400,
     [](double t) { return Lokilla(1234.56, 6, t) + (t >= 100 ? 5 : 0); },
     [](double t) {
       return t < 100 ? Mika() : t < 118 ? Ei() : t < 190 ? Mika() : Noin(5.88, 6.12);
     }},
    {"silent_30_s_starts_afresh", 400,
     [](double t) {
       return t >= 100 && t < 130 ? std::nullopt : std::optional(Lokilla(1234.56, 6, t));
     },
     [](double t) {
       return t < 70 ? Mika() : t < 100 ? Noin(5.88, 6.12) : t <= 110 ? Mika() : t < 148 ? Ei()
              : t < 220 ? Mika() : Noin(5.88, 6.12);
     }},
};

class Lokinopeudet : public ::testing::TestWithParam<LokiTapaus> {};

// Fed the readings, asked at every reading and every second between: what the table says,
// and never a speed that is negative, NaN, infinite or past 99 kn.
TEST_P(Lokinopeudet, FromTheLogsSteps) {
  const LokiTapaus& c = GetParam();
  Lokinopeus l;
  std::optional<double> edellinen;
  const long long n = std::llround(c.loppu / c.jakso);
  for (long long i = 0; i <= n; ++i) {
    const double t = static_cast<double>(i) * c.jakso;
    if (const std::optional<double> m = c.loki(t)) l.Lukema(t, *m, true);
    const std::optional<double> v = l.Nopeus(t);
    if (v) {
      ASSERT_TRUE(std::isfinite(*v) && *v >= 0 && *v <= 99) << "t " << t << ": " << *v;
      if (t > c.laskeva && edellinen) {
        EXPECT_LE(*v, *edellinen) << "t " << t;
      }
    }
    const Odotus o = c.odotus(t);
    if (o.laji == Odotus::kEi) {
      EXPECT_FALSE(v) << "t " << t << ": " << v.value_or(-1);
    }
    if (o.laji == Odotus::kValilla) {
      ASSERT_TRUE(v) << "t " << t;
      EXPECT_GE(*v, o.lo) << "t " << t;
      EXPECT_LE(*v, o.hi) << "t " << t;
    }
    edellinen = v;
  }
}

INSTANTIATE_TEST_SUITE_P(Loki, Lokinopeudet, ::testing::ValuesIn(kLokiTapaukset),
                         [](const auto& i) { return std::string(i.param.nimi); });

// The running leg shows the log's speed while no speed sentence is fresh, and the speed
// sentence's while it is; the legs are the log's differences all the same, and switching
// from the total to the trip distance starts the log's speed afresh.
TEST(Lokinopeudet, OnThePanelOnlyWhenNoSpeedSentenceIsFresh) {
  Ajo a;
  const auto vlw = [&](double t, const char* muoto, double m) {
    char v[64];
    std::snprintf(v, sizeof v, muoto, m);
    a.Lause(t, v);
  };
  const double alku = Lokilla(1000, 6, 0);
  for (double t = 0; t < 1800; t += 1) {
    a.Lause(t, "HEHDT,200.0,T");
    if (t < 1500) {
      vlw(t, "IIVLW,%.2f,N,,N", Lokilla(1000, 6, t));
    } else {
      vlw(t, "IIVLW,,N,%.2f,N", Lokilla(20, 6, t));
    }
    if (t >= 600 && t < 660) a.Lause(t, "VWVHW,,T,,M,3.00,N,,K");
    const auto k = a.m.Kaynnissa();
    if ((t >= 100 && t < 600) || (t >= 680 && t < 1500) || t >= 1600) {
      ASSERT_TRUE(k.nopeus && k.nopeusLokista) << t;
      EXPECT_NEAR(*k.nopeus, 6, 0.12) << t;
    } else if (t >= 600 && t < 670) {
      ASSERT_TRUE(k.nopeus) << t;
      EXPECT_EQ(*k.nopeus, 3) << t;
      EXPECT_FALSE(k.nopeusLokista) << t;
    } else if (t >= 1500 && t < 1515) {
      // The trip distance just taken: the log's speed not yet, the last sentence's.
      EXPECT_FALSE(k.nopeusLokista) << t;
    }
  }
  a.m.Paata(1800, Paattymissyy::kKomento, a.legs);
  EXPECT_EQ(a.Tekstit(),
            std::vector<std::string>{"navigaattorin komento|0030|03,0|200|0  |0  |0  |000|0,0"});
  ASSERT_EQ(a.legs.size(), 1u);
  // Up to the switch, the total's differences; after it, the trip's.
  EXPECT_NEAR(a.legs[0].matka,
              (Lokilla(1000, 6, 1499) - alku) + (Lokilla(20, 6, 1799) - Lokilla(20, 6, 1500)),
              1e-9);
}

}  // namespace
}  // namespace instrumentit
