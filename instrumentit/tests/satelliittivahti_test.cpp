// The satellite watch over short synthetic passages written as NMEA 0183 text and read by
// the program's reader: each alarm raised by its event and cleared after it, the sustain
// and clear times, the acknowledgement, the speeds-only mode without a heading, the 180°
// meridian and the pole, the receive time going backwards and values that are not numbers,
// and a fix moving the dead reckoning's reference.
#include "instrumentit/satelliittivahti.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "instrumentit/nmea.h"

namespace instrumentit {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kAste = kPi / 180;
constexpr double kSadeM = 180 * 60 / kPi;

// The bearing from one point to another on the sphere (°).
double Suuntima(double f1, double l1, double f2, double l2) {
  f1 *= kAste, l1 *= kAste, f2 *= kAste, l2 *= kAste;
  const double y = std::sin(l2 - l1) * std::cos(f2);
  const double x = std::cos(f1) * std::sin(f2) - std::sin(f1) * std::cos(f2) * std::cos(l2 - l1);
  return std::fmod(std::atan2(y, x) / kAste + 360, 360.0);
}

// `matka` M from (lati, longi) on the great circle of initial course `suunta`; returns the
// course on arrival.
double Askel(double& lati, double& longi, double suunta, double matka) {
  const double d = matka / kSadeM, f = lati * kAste, l = longi * kAste, c = suunta * kAste;
  const double f2 = std::asin(std::sin(f) * std::cos(d) + std::cos(f) * std::sin(d) * std::cos(c));
  const double l2 = l + std::atan2(std::sin(c) * std::sin(d) * std::cos(f),
                                   std::cos(d) - std::sin(f) * std::sin(f2));
  const double vanhaLati = lati, vanhaLongi = longi;
  lati = f2 / kAste;
  longi = std::remainder(l2 / kAste, 360.0);
  return std::fmod(Suuntima(lati, longi, vanhaLati, vanhaLongi) + 180, 360.0);
}

std::string Koordinaatti(double v, bool leveys) {
  const char kirjain = leveys ? (v >= 0 ? 'N' : 'S') : (v >= 0 ? 'E' : 'W');
  const double a = std::fabs(v);
  int asteet = static_cast<int>(a);
  double minuutit = std::round((a - asteet) * 60 * 1e5) / 1e5;
  if (minuutit >= 60) ++asteet, minuutit = 0;
  char b[32];
  std::snprintf(b, sizeof b, leveys ? "%02d%08.5f,%c" : "%03d%08.5f,%c", asteet, minuutit, kirjain);
  return b;
}

// A ship on a great circle at a steady speed through the water, in a current of steady set
// and rate, sending a true heading, the speed through the water, RMC and GGA once a second.
// `muuta` may change what the receiver reports at t: an offset of its position (north,
// east, M), the position marked invalid, the receiver silent, its time shifted.
struct Raportti {
  double pohjoinen = 0, ita = 0;
  bool virheellinen = false, vaiti = false, suunnaton = false;
  double aikasiirto = 0;
};

struct Laiva {
  double lati = 60, longi = 24, suunta = 45, nopeus = 6;
  double virranSuunta = 135, virranNopeus = 0.5;
  double kaanto = 0;  // rate of turn, degrees a second to starboard
  bool vainLoki = false;  // the log gives only its distance (VLW, 0,01 M), no speed
  double loki = 100;      // the log's total distance (M)
  std::function<void(double, Raportti&)> muuta = [](double, Raportti&) {};
};

struct Ajo {
  std::vector<Halytystapahtuma> tapahtumat;
  std::vector<Satelliittivahti::Tila> tilat;  // the state after each second
};

// Sails from t0 to t1 (s), a step a second; calls `joka` after each second.
void Purjehdi(Satelliittivahti& vahti, Laiva& laiva, double t0, double t1, Ajo& ajo,
              const std::function<void(double)>& joka = {}) {
  Reader lukija;
  Sentence s;
  char b[200];
  const auto lue = [&](double t, const char* body) {
    const Outcome o = lukija.Read(WithChecksum(body), s);
    vahti.Lue(t, o, s, ajo.tapahtumat);
  };
  for (double t = t0; t < t1; t += 1) {
    Raportti r;
    laiva.muuta(t, r);
    if (!r.suunnaton) {
      std::snprintf(b, sizeof b, "HEHDT,%.2f,T", laiva.suunta);
      lue(t, b);
    }
    if (laiva.vainLoki)
      std::snprintf(b, sizeof b, "VWVLW,%.2f,N,%.2f,N", std::floor(laiva.loki * 100) / 100,
                    std::floor(std::fmod(laiva.loki, 10.0) * 100) / 100);
    else
      std::snprintf(b, sizeof b, "VWVHW,,T,,M,%.2f,N,,K", laiva.nopeus);
    lue(t + 0.1, b);
    if (!r.vaiti) {
      double plati = laiva.lati, plongi = laiva.longi;
      if (r.pohjoinen != 0 || r.ita != 0) {
        Askel(plati, plongi, std::atan2(r.ita, r.pohjoinen) / kAste,
              std::hypot(r.ita, r.pohjoinen));
      }
      const double u = std::fmod(std::fmod(t + 36000 + r.aikasiirto, 86400.0) + 86400, 86400.0);
      char aika[16];
      std::snprintf(aika, sizeof aika, "%02d%02d%05.2f", static_cast<int>(u / 3600),
                    static_cast<int>(std::fmod(u, 3600) / 60), std::fmod(u, 60.0));
      const std::string p = Koordinaatti(plati, true) + "," + Koordinaatti(plongi, false);
      if (r.virheellinen) {
        std::snprintf(b, sizeof b, "GPRMC,%s,V,,,,,,,040127,,,N", aika);
        lue(t + 0.3, b);
        std::snprintf(b, sizeof b, "GPGGA,%s,,,,,0,00,,,M,,M,,", aika);
        lue(t + 0.3, b);
      } else {
        // The speed and course over the ground as the receiver gives them.
        const double n = laiva.nopeus * std::cos(laiva.suunta * kAste) +
                         laiva.virranNopeus * std::cos(laiva.virranSuunta * kAste);
        const double e = laiva.nopeus * std::sin(laiva.suunta * kAste) +
                         laiva.virranNopeus * std::sin(laiva.virranSuunta * kAste);
        std::snprintf(b, sizeof b, "GPRMC,%s,A,%s,%.2f,%.1f,040127,,,A", aika, p.c_str(),
                      std::hypot(n, e), std::fmod(std::atan2(e, n) / kAste + 360, 360.0));
        lue(t + 0.3, b);
        std::snprintf(b, sizeof b, "GPGGA,%s,%s,1,09,0.9,12.0,M,18.0,M,,", aika, p.c_str());
        lue(t + 0.3, b);
      }
    }
    vahti.Aika(t + 0.5, ajo.tapahtumat);
    ajo.tilat.push_back(vahti.tila(t + 0.5));
    // The ship moves one second: through the water, then with the current.
    laiva.suunta = Askel(laiva.lati, laiva.longi, laiva.suunta, laiva.nopeus / 3600);
    laiva.loki += laiva.nopeus / 3600;
    laiva.suunta = std::fmod(laiva.suunta + laiva.kaanto + 360, 360.0);
    Askel(laiva.lati, laiva.longi, laiva.virranSuunta, laiva.virranNopeus / 3600);
    if (joka) joka(t);
  }
}

std::optional<double> Nostettu(const Ajo& a, Halytyslaji l, double alkaen = -1e300) {
  for (const auto& x : a.tapahtumat)
    if (x.laji == l && x.paalle && x.aika >= alkaen) return x.aika;
  return std::nullopt;
}
std::optional<double> Poistettu(const Ajo& a, Halytyslaji l, double alkaen = -1e300) {
  for (const auto& x : a.tapahtumat)
    if (x.laji == l && !x.paalle && x.aika >= alkaen) return x.aika;
  return std::nullopt;
}

std::string Nimet(const Ajo& a) {
  std::string s;
  for (const auto& x : a.tapahtumat) {
    char b[40];
    std::snprintf(b, sizeof b, "%.1f %s ", x.aika, x.paalle ? "+" : "-");
    s += b + x.teksti + "\n";
  }
  return s;
}

struct Tapaus {
  const char* nimi;
  Halytyslaji laji;
  std::function<void(double, Raportti&)> muuta;
  double alku, loppu;     // the event (s)
  double nostoEnintaan;   // raised within this of its start (s)
  double poistoEnintaan;  // cleared within this of its end (s)
  const char* luku;       // a figure the raised text carries
};

void PrintTo(const Tapaus& t, std::ostream* os) {
  *os << t.nimi;
}

class Halytykset : public ::testing::TestWithParam<Tapaus> {};

TEST_P(Halytykset, RaisedByItsEventAndClearedAfter) {
  const Tapaus& c = GetParam();
  Satelliittivahti vahti;
  Laiva laiva;
  laiva.muuta = c.muuta;
  Ajo ajo;
  Purjehdi(vahti, laiva, 0, c.loppu + c.poistoEnintaan + 100, ajo);
  SCOPED_TRACE(Nimet(ajo));
  for (const auto& x : ajo.tapahtumat)
    EXPECT_GE(x.aika, c.alku) << "before the event: " << x.teksti;
  const auto nosto = Nostettu(ajo, c.laji);
  ASSERT_TRUE(nosto);
  EXPECT_LE(*nosto - c.alku, c.nostoEnintaan);
  for (const auto& x : ajo.tapahtumat) {
    if (x.laji == c.laji && x.paalle) {
      EXPECT_EQ(x.teksti.rfind(HalytysTeksti(c.laji), 0), 0u) << x.teksti;
      EXPECT_NE(x.teksti.find(c.luku), std::string::npos) << x.teksti;
    }
  }
  const auto poisto = Poistettu(ajo, c.laji, c.loppu);
  ASSERT_TRUE(poisto);
  EXPECT_LE(*poisto - c.loppu, c.poistoEnintaan);
  for (const auto& x : ajo.tapahtumat) {
    if (x.laji == c.laji && x.aika > *poisto) ADD_FAILURE() << "again after clearing: " << x.teksti;
  }
  EXPECT_FALSE(ajo.tilat.back().aktiivinen[static_cast<int>(c.laji)]);
}

INSTANTIATE_TEST_SUITE_P(
    Vahti, Halytykset,
    ::testing::Values(
        // 0,5 M east at 300 s, and back at 400 s: raised at once, cleared 60 s after the
        // last jump.
        Tapaus{"hyppy", Halytyslaji::kHyppy,
               [](double t, Raportti& r) { r.ita = t >= 300 && t < 400 ? 0.5 : 0; }, 300, 400, 1,
               61, "0,50 M"},
        // Dragged north at 3 kn from 300 s to 420 s.
        Tapaus{"raahaus", Halytyslaji::kRaahaus,
               [](double t, Raportti& r) {
                 r.pohjoinen = 3.0 / 3600 * (std::min(t, 420.0) - 300) * (t >= 300);
               },
               300, 420, 60, 100, "suurin sallittu 2,0 kn"},
        // A drag growing from 0 to 1 kn over 30 minutes from 1000 s, then held still.
        Tapaus{"hidas raahaus", Halytyslaji::kHidasRaahaus,
               [](double t, Raportti& r) {
                 const double s = std::clamp(t - 1000, 0.0, 1800.0);
                 r.ita = 1.0 / 1800 * s * s / 2 / 3600;
               },
               1000, 2800, 900, 1100, "aiemmin opitusta virrasta"},
        Tapaus{"virheellinen", Halytyslaji::kVirheellinen,
               [](double t, Raportti& r) { r.virheellinen = t >= 300 && t < 330; }, 300, 330, 3, 6,
               "(RMC)"},
        Tapaus{"ei paikkaa", Halytyslaji::kEiPaikkaa,
               [](double t, Raportti& r) { r.vaiti = t >= 300 && t < 330; }, 300, 330, 10, 4,
               "sekuntiin"},
        Tapaus{"aikahyppy", Halytyslaji::kAikahyppy,
               [](double t, Raportti& r) { r.aikasiirto = t >= 300 && t < 330 ? 30 : 0; }, 300, 330,
               1, 11, "30 s"}));

// The sustain and clear times: an invalid position for less than its sustain raises
// nothing; a longer one is raised at the sustain and cleared only after valid positions
// for the clear time. Acknowledged, it stays active; raised again, it is not acknowledged.
TEST(Vahti, SustainClearAndAcknowledgement) {
  Satelliittivahti vahti;
  Laiva laiva;
  // Invalid 100-101 (2 reports: 1 s held), 200-209, 300-309.
  laiva.muuta = [](double t, Raportti& r) {
    r.virheellinen = (t >= 100 && t < 102) || (t >= 200 && t < 210) || (t >= 300 && t < 310);
  };
  Ajo ajo;
  const auto l = static_cast<int>(Halytyslaji::kVirheellinen);
  bool kuitattuAktiivisena = false;
  Purjehdi(vahti, laiva, 0, 400, ajo, [&](double t) {
    if (t == 205) vahti.Kuittaa();
    if (t == 206) kuitattuAktiivisena = vahti.tila(t).aktiivinen[l] && vahti.tila(t).kuitattu[l];
  });
  SCOPED_TRACE(Nimet(ajo));
  EXPECT_FALSE(Nostettu(ajo, Halytyslaji::kVirheellinen, 0).value_or(1e9) < 200);
  EXPECT_NEAR(Nostettu(ajo, Halytyslaji::kVirheellinen, 150).value_or(-1), 202.3, 0.01);
  // Valid again at 210.3: cleared at 215.3, not at 212.
  EXPECT_NEAR(Poistettu(ajo, Halytyslaji::kVirheellinen, 150).value_or(-1), 215.3, 0.01);
  EXPECT_TRUE(kuitattuAktiivisena);
  EXPECT_NEAR(Nostettu(ajo, Halytyslaji::kVirheellinen, 250).value_or(-1), 302.3, 0.01);
  EXPECT_FALSE(ajo.tilat[304].kuitattu[l]);
  EXPECT_TRUE(ajo.tilat[304].aktiivinen[l]);
}

// Without a heading only the speeds compare: a clean passage raises nothing, a drag along
// the course that makes the speed over the ground exceed the log's plus the maximum
// current is raised and says it compared speeds only.
TEST(Vahti, SpeedsOnlyWithoutHeading) {
  // Dragged (kn) while turning (°/s): circling, the net speed made good falls far below
  // the log's, which is no current.
  for (const auto& [raahaus, kaanto] : {std::pair{0.0, 0.0}, {0.0, 4.0}, {3.0, 0.0}}) {
    Satelliittivahti vahti;
    Laiva laiva;
    laiva.kaanto = kaanto;
    laiva.muuta = [raahaus](double t, Raportti& r) {
      r.suunnaton = true;
      const double m = raahaus / 3600 * std::max(0.0, t - 300);
      r.pohjoinen = m * std::cos(45 * kAste);
      r.ita = m * std::sin(45 * kAste);
    };
    Ajo ajo;
    Purjehdi(vahti, laiva, 0, 600, ajo);
    SCOPED_TRACE(Nimet(ajo) + " kääntyen " + std::to_string(kaanto));
    EXPECT_TRUE(ajo.tilat.back().vainNopeudet);
    EXPECT_FALSE(ajo.tilat.back().virranSuunta);
    EXPECT_FALSE(ajo.tilat.back().ero);
    const auto nosto = Nostettu(ajo, Halytyslaji::kRaahaus);
    if (raahaus == 0) {
      EXPECT_TRUE(ajo.tapahtumat.empty());
      ASSERT_TRUE(ajo.tilat.back().virranNopeus);
      EXPECT_LT(*ajo.tilat.back().virranNopeus, 0.6);
    } else {
      ASSERT_TRUE(nosto);
      EXPECT_LE(*nosto - 300, 60);
      EXPECT_NE(ajo.tapahtumat.front().teksti.find("vain nopeudet"), std::string::npos);
    }
  }
}

// Across the 180° meridian, past the north pole and sailing in circles the current comes
// out as sailed and nothing is raised.
struct Paikka {
  const char* nimi;
  double lati, longi, suunta, virranSuunta, virranNopeus;
  double kaanto = 0;
};
void PrintTo(const Paikka& p, std::ostream* os) {
  *os << p.nimi;
}
class Pallolla : public ::testing::TestWithParam<Paikka> {};

TEST_P(Pallolla, CurrentAsSailedNoAlarm) {
  const Paikka& p = GetParam();
  Satelliittivahti vahti;
  Laiva laiva;
  laiva.lati = p.lati, laiva.longi = p.longi, laiva.suunta = p.suunta;
  laiva.virranSuunta = p.virranSuunta, laiva.virranNopeus = p.virranNopeus;
  laiva.kaanto = p.kaanto;
  Ajo ajo;
  double pieninLongi = 0, suurinLongi = 0, suurinLati = -90;
  Purjehdi(vahti, laiva, 0, 1200, ajo, [&](double) {
    pieninLongi = std::min(pieninLongi, laiva.longi);
    suurinLongi = std::max(suurinLongi, laiva.longi);
    suurinLati = std::max(suurinLati, laiva.lati);
  });
  SCOPED_TRACE(Nimet(ajo));
  EXPECT_TRUE(ajo.tapahtumat.empty());
  const auto& t = ajo.tilat.back();
  ASSERT_TRUE(t.virranNopeus && t.ero && t.epavarmuus);
  EXPECT_NEAR(*t.virranNopeus, p.virranNopeus, 0.05);
  if (p.virranNopeus > 0) {
    EXPECT_NEAR(std::remainder(*t.virranSuunta - p.virranSuunta, 360.0), 0, 5);
  }
  // Sailed from the first position: the DR is off by the current's drift.
  EXPECT_NEAR(*t.ero, p.virranNopeus * 1199.5 / 3600, 0.01);
  EXPECT_LT(*t.ero, *t.epavarmuus);
  if (std::fabs(p.longi) > 170) {  // it did cross
    EXPECT_LT(pieninLongi, -179.9);
    EXPECT_GT(suurinLongi, 179.9);
  }
  if (p.lati > 89) {
    EXPECT_GT(suurinLongi - pieninLongi, 90);  // it did go round the pole
  }
}

INSTANTIATE_TEST_SUITE_P(Vahti, Pallolla,
                         ::testing::Values(Paikka{"yli180", 60, 179.95, 90, 135, 0.5},
                                           Paikka{"yli180Lanteen", -45, -179.99, 270, 20, 0.8},
                                           Paikka{"navanOhi", 89.98, 0, 10, 0, 0},
                                           Paikka{"ympyraa", 60, 24, 0, 250, 0.7, 0.5}));

// A receive time going backwards (a replay started again) and values that are not numbers
// raise nothing, crash nothing and give no NaN.
TEST(Vahti, TimeBackwardsAndNotNumbers) {
  Satelliittivahti vahti;
  Laiva laiva;
  Ajo ajo;
  Purjehdi(vahti, laiva, 1000, 1400, ajo);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  Sentence s;
  s.type = SentenceType::kRMC;
  s.latitude = nan;
  s.longitude = 24;
  s.utc_seconds = inf;
  vahti.Lue(1400, Outcome::kUsed, s, ajo.tapahtumat);
  s.type = SentenceType::kHDT;
  s.heading_true = nan;
  s.water_speed = inf;
  vahti.Lue(nan, Outcome::kUsed, s, ajo.tapahtumat);
  vahti.Lue(1400.2, Outcome::kUsed, s, ajo.tapahtumat);
  vahti.Aika(nan, ajo.tapahtumat);
  vahti.Havainto(nan, 60, 24);
  vahti.Havainto(1400, nan, inf);
  Vahtiasetukset a;
  a.maksimivirta = nan;
  a.ikkuna = 500;
  a.hidasIkkuna = -inf;
  vahti.AsetaAsetukset(a);
  EXPECT_EQ(vahti.asetukset().maksimivirta, 2.0);
  EXPECT_EQ(vahti.asetukset().ikkuna, 120);
  EXPECT_EQ(vahti.asetukset().hidasIkkuna, 300);
  // The replay again from 0, the ship where it was then.
  Laiva alusta;
  Purjehdi(vahti, alusta, 0, 400, ajo);
  SCOPED_TRACE(Nimet(ajo));
  EXPECT_TRUE(ajo.tapahtumat.empty());
  for (const auto& t : ajo.tilat) {
    for (const auto& v :
         {t.lati, t.longi, t.paikanAika, t.virranSuunta, t.virranNopeus, t.ero, t.epavarmuus}) {
      if (v) {
        EXPECT_TRUE(std::isfinite(*v));
      }
    }
  }
  EXPECT_TRUE(ajo.tilat.back().virranNopeus);
}

// The DR starts at the first satellite position accepted; a fix moves its start, and the
// distance from the DR grows from there again.
TEST(Vahti, FixResetsTheReference) {
  Satelliittivahti vahti;
  Laiva laiva;
  laiva.virranNopeus = 1.0;
  Ajo ajo;
  Purjehdi(vahti, laiva, 0, 1800, ajo);
  ASSERT_TRUE(ajo.tilat.back().ero);
  EXPECT_NEAR(*ajo.tilat.back().ero, 1.0 * 1799.5 / 3600, 0.01);
  const auto tila = vahti.tila(1800);
  vahti.Havainto(1799.5, *tila.lati, *tila.longi);
  Purjehdi(vahti, laiva, 1800, 2160, ajo);
  ASSERT_TRUE(ajo.tilat.back().ero);
  EXPECT_NEAR(*ajo.tilat.back().ero, 1.0 * 360 / 3600, 0.01);
  EXPECT_GT(*ajo.tilat.back().epavarmuus, *ajo.tilat.back().ero);
  EXPECT_TRUE(ajo.tapahtumat.empty()) << Nimet(ajo);
}

// A heading gone for longer than it stays fresh is not carried on: the DR is lost (no
// distance, no uncertainty) and the watch compares speeds only until the heading is back;
// the next fix starts the DR again.
TEST(Vahti, HeadingLostLosesTheDrUntilAFix) {
  Satelliittivahti vahti;
  Laiva laiva;
  laiva.muuta = [](double t, Raportti& r) { r.suunnaton = t >= 600 && t < 660; };
  Ajo ajo;
  Purjehdi(vahti, laiva, 0, 900, ajo);
  EXPECT_TRUE(ajo.tilat[599].ero);
  EXPECT_FALSE(ajo.tilat[605].vainNopeudet);  // held while fresh
  EXPECT_TRUE(ajo.tilat[650].vainNopeudet);
  EXPECT_FALSE(ajo.tilat[899].vainNopeudet);
  EXPECT_FALSE(ajo.tilat[899].ero);
  const auto tila = vahti.tila(900);
  vahti.Havainto(899.5, *tila.lati, *tila.longi);
  Purjehdi(vahti, laiva, 900, 1200, ajo);
  ASSERT_TRUE(ajo.tilat.back().ero);
  EXPECT_NEAR(*ajo.tilat.back().ero, 0.5 * 300 / 3600, 0.01);
  EXPECT_TRUE(ajo.tapahtumat.empty()) << Nimet(ajo);
}

// A departure given while the instruments are still silent: the DR waits at it until the
// heading and the speed come, and runs from there, as the legs do; it is not lost.
TEST(Vahti, ReferenceBeforeAnyDataWaitsForTheWaterTrack) {
  Satelliittivahti vahti;
  Laiva laiva;
  Ajo ajo;
  vahti.Havainto(0, laiva.lati, laiva.longi);
  for (double t = 0.5; t < 120; t += 1) vahti.Aika(t, ajo.tapahtumat);
  Purjehdi(vahti, laiva, 120, 720, ajo);
  ASSERT_TRUE(ajo.tilat.back().ero);
  EXPECT_NEAR(*ajo.tilat.back().ero, 0.5 * 600 / 3600, 0.01);
  EXPECT_FALSE(ajo.tilat.back().vainNopeudet);
  EXPECT_TRUE(ajo.tapahtumat.empty()) << Nimet(ajo);
}

// A log that gives only its distance (VLW) and no speed: the watch has no water track, so
// its DR waits at the reference and is not compared with the satellite position (the
// distance between them is no drift), no current is shown, the other alarms keep watching: clean sailing with a
// change of speed and a turn raises nothing, a jump is still raised.
TEST(Vahti, LogDistanceOnly) {
  for (const bool hyppy : {false, true}) {
    Satelliittivahti vahti;
    Laiva laiva;
    laiva.vainLoki = true;
    if (hyppy) laiva.muuta = [](double t, Raportti& r) { r.ita = t >= 1800 ? 0.5 : 0; };
    Ajo ajo;
    vahti.Havainto(0, laiva.lati, laiva.longi);
    Purjehdi(vahti, laiva, 0, 3600, ajo, [&laiva](double t) {
      if (t == 1200) laiva.nopeus = 8.5;
      laiva.kaanto = t >= 2400 && t < 2400 + 90 / 3.0 ? 3 : 0;
      if (t == 3000) laiva.nopeus = 4.5;
    });
    EXPECT_FALSE(ajo.tilat.back().ero);
    EXPECT_FALSE(ajo.tilat.back().virranNopeus);  // no speed over the ground shown as a current
    if (!hyppy) {
      EXPECT_TRUE(ajo.tapahtumat.empty()) << Nimet(ajo);
    } else {
      const auto nosto = Nostettu(ajo, Halytyslaji::kHyppy);
      ASSERT_TRUE(nosto) << Nimet(ajo);
      EXPECT_LE(*nosto - 1800, 1);
      for (const auto& x : ajo.tapahtumat) EXPECT_EQ(x.laji, Halytyslaji::kHyppy) << Nimet(ajo);
    }
  }
}

}  // namespace
}  // namespace instrumentit
