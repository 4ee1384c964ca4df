/*
 * Turns the seven or eight texts of an observed position into a checked fix and back, and phrases
 * the fix and the current it reveals for display. The texts travel as one vector whose index is
 * the field number, 0 being the row; the range table and the hemisphere test depend on that order.
 * Entry checks treat untyped fields as passing, so completeness is a separate test to make before
 * the texts are converted. Nothing here keeps state between calls.
 */
#include "sheet/havainto.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "sheet/nauhuri.h"

namespace sheet {

namespace {

// Entry k describes text k + 1, because text 0 is the row number and has no window field. The
// departure's fields stand in, so a fix is held to their masks.
constexpr std::array<Field, kHavaintotekstit - 1> kHavaintokentat = {
    Field::Lahtolatias, Field::Lahtolatimin, Field::LatiBox,
    Field::Lahtolonas,  Field::Lahtolonmin,  Field::LongiBox};

// What the checks say of each field (1..6), in a navigator's words.
struct Rajat {
  const char* nimi;  // "Havaitun paikan latitudin asteet"
  int asteRaja;      // the degrees' limit of the coordinate
  bool minuutit;     // the minutes field of the coordinate
};
// Indexed by text position. The blank entries at 0, 3 and 6 keep the others aligned with their
// fields.
constexpr std::array<Rajat, kHavaintotekstit> kRajat = {{
    {"", 0, false},
    {"Havaitun paikan latitudin asteet", 90, false},
    {"Havaitun paikan latitudin minuutit", 90, true},
    {"", 0, false},
    {"Havaitun paikan longitudin asteet", 180, false},
    {"Havaitun paikan longitudin minuutit", 180, true},
    {"", 0, false},
}};

bool Pallonpuolisko(std::size_t kentta) {
  return kentta == 3 || kentta == 6;
}

// The coordinate's degrees at the limit with minutes over 0.
void RajallaMinuutteja(const std::vector<std::string>& t, std::size_t asteet) {
  const int raja = kRajat[asteet].asteRaja;
  // Both halves must be typed before they are compared, so "90" alone passes. With "90" and "00,1"
  // the check throws; with "90" and "00,0" it does not.
  if (!HavaintokenttaAnnettu(t, asteet) || !HavaintokenttaAnnettu(t, asteet + 1)) return;
  if (nav::TekstiLuku(t[asteet]) == raja && nav::TekstiLuku(t[asteet + 1]) > 0) {
    throw nav::Exception(
        std::string(raja == 90 ? "Havaitun paikan latitudi" : "Havaitun paikan longitudi") +
        ": enintään " + std::to_string(raja) + "°00,0'");
  }
}

}  // namespace

// Nine digits at most keeps the number within a 32-bit int. "0" passes, "07" does not.
bool HavainnonRivi(std::string_view s) {
  if (s.empty() || s.size() > 9 || (s.size() > 1 && s[0] == '0')) return false;
  for (const char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

bool HavaintokenttaAnnettu(const std::vector<std::string>& tekstit, std::size_t kentta) {
  const std::string& s = tekstit.at(kentta);
  if (Pallonpuolisko(kentta)) return !s.empty();
  return std::any_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Wants exactly the seven form texts: a recorded list with kJatka appended is not complete by this
// test. The row number's own text is not examined.
bool HavaintoValmis(const std::vector<std::string>& tekstit) {
  if (tekstit.size() != kHavaintotekstit) return false;
  for (std::size_t k = 1; k < kHavaintotekstit; ++k)
    if (!HavaintokenttaAnnettu(tekstit, k)) return false;
  return true;
}

void TarkistaHavaintokentta(const std::vector<std::string>& tekstit, std::size_t kentta) {
  if (Pallonpuolisko(kentta) || !HavaintokenttaAnnettu(tekstit, kentta)) return;
  const Rajat& r = kRajat.at(kentta);
  const nav::Extended x = nav::TekstiLuku(tekstit[kentta]);
  if (r.minuutit) {
    // The L suffix matters: the double nearest 59.9 lies slightly below it, so a typed 59,9 read
    // at higher precision would exceed a double limit.
    if (x < 0 || x > 59.9L) throw nav::Exception(std::string(r.nimi) + ": 0–59,9");
    RajallaMinuutteja(tekstit, kentta - 1);
  } else {
    if (x < 0 || x > r.asteRaja) {
      throw nav::Exception(std::string(r.nimi) + ": 0–" + std::to_string(r.asteRaja));
    }
    RajallaMinuutteja(tekstit, kentta);
  }
}

// Untyped fields pass silently, so call HavaintoValmis first. Order decides the message: "90" with
// "75,0" fails at field 1 for minutes at the limit, before the minutes' own range is looked at.
void TarkistaHavainto(const std::vector<std::string>& tekstit) {
  for (std::size_t k = 1; k < kHavaintotekstit; ++k) TarkistaHavaintokentta(tekstit, k);
}

bool HavaintoJatkuu(const std::vector<std::string>& tekstit) {
  return tekstit.size() == kHavaintotekstit + 1 && tekstit.back() == kJatka;
}

std::vector<std::string> KirjattavatTekstit(std::vector<std::string> lomake, bool jatka) {
  if (jatka) lomake.emplace_back(kJatka);
  return lomake;
}

bool HavaintoHyvaksyy(const std::vector<std::string>& tekstit) {
  // Settles the length before any indexing; an eighth text is accepted only when it is kJatka.
  if (tekstit.size() != kHavaintotekstit && !HavaintoJatkuu(tekstit)) return false;
  if (!HavainnonRivi(tekstit[0])) return false;
  for (std::size_t k = 0; k < kHavaintokentat.size(); ++k)
    if (!KenttaHyvaksyy(kHavaintokentat[k], tekstit[k + 1])) return false;
  return true;
}

// Rivi stays 0; the caller sets it. A missing hemisphere counts as north or east, and no range is
// checked here.
Havainto HavaintoPaikka(const std::vector<std::string>& t) {
  Havainto h;
  h.Lati = nav::Store(nav::TekstiLuku(t.at(1)) + nav::Divide(nav::TekstiLuku(t.at(2)), 60));
  h.Longi = nav::Store(nav::TekstiLuku(t.at(4)) + nav::Divide(nav::TekstiLuku(t.at(5)), 60));
  // The sum is stored as a float first and then negated, so "60", "12,0" gives the same magnitude
  // for "N" and "S".
  if (t.at(3) == "S") h.Lati = nav::Store(0 - nav::Extended{h.Lati});
  if (t.at(6) == "W") h.Longi = nav::Store(0 - nav::Extended{h.Longi});
  h.Jatka = HavaintoJatkuu(t);
  return h;
}

std::vector<std::string> HavainnonTekstit(const Havainto& h) {
  // Whole degrees and tenths of a minute, a minute that rounds to 60 carried over.
  auto osat = [](float arvo, int asteLeveys) {
    const long double a = std::fabs(static_cast<long double>(arvo));
    // Counts tenths of a minute, 600 to a degree, and rounds once before splitting, so minutes
    // can't come out as 60,0. For 25.0667 the count is 15040: 25 degrees and 40 tenths, "025" and
    // "04,0". For 10.99999 it is 6600, giving 11 degrees and "00,0".
    long kymmenykset = std::lround(a * 600);
    const long asteet = kymmenykset / 600;
    kymmenykset %= 600;
    char aste[24], minuutit[48];
    std::snprintf(aste, sizeof aste, "%0*ld", asteLeveys, asteet);
    std::snprintf(minuutit, sizeof minuutit, "%02ld,%ld", kymmenykset / 10, kymmenykset % 10);
    return std::pair<std::string, std::string>(aste, minuutit);
  };
  const auto [latias, latimin] = osat(h.Lati, 2);
  const auto [lonas, lonmin] = osat(h.Longi, 3);
  return KirjattavatTekstit({std::to_string(h.Rivi), latias, latimin, h.Lati < 0 ? "S" : "N", lonas,
                             lonmin, h.Longi < 0 ? "W" : "E"},
                            h.Jatka);
}

std::string HavainnonSelite(const Havainto& h) {
  return "Havaittu paikka " + nav::PaikkaTeksti(h.Lati >= 0 ? "N" : "S", h.Lati) + " " +
         nav::PaikkaTeksti(h.Longi >= 0 ? "E" : "W", h.Longi) + "; laskenta jatkuu " +
         (h.Jatka ? "havaitusta paikasta." : "lasketusta paikasta.");
}

VirtaTekstit VirranTekstit(const Virtalaskelma& v) {
  VirtaTekstit t;
  t.HavaittuLati = nav::PaikkaTeksti(v.HavaittuLati >= 0 ? "N" : "S", v.HavaittuLati);
  t.HavaittuLongi = nav::PaikkaTeksti(v.HavaittuLongi >= 0 ? "E" : "W", v.HavaittuLongi);
  // Strictly above 0 here: an estimate on the equator reads "S", while a fix there reads "N".
  t.ArvioLati = nav::PaikkaTeksti(v.ArvioLati > 0 ? "N" : "S", v.ArvioLati);
  t.ArvioLongi = nav::PaikkaTeksti(v.ArvioLongi > 0 ? "E" : "W", v.ArvioLongi);
  t.AikaLahdosta = nav::LukuTeksti(v.AikaLahdosta, 6, 2);
  t.Aika = nav::LukuTeksti(v.Virta.Aika, 6, 2);
  t.Matka = nav::MatkaTeksti(v.Virta.Pv.Poikkeama, v.Virta.Pv.LatiEro);
  if (!v.Virta.Paikallaan()) t.Suunta = nav::SuuntaTeksti(v.Virta.Pv.Paasuunta);
  if (v.Virta.Nopeus) {
    t.VS = nav::SuuntaTeksti(v.Virta.VS);
    t.VN = nav::LukuTeksti(v.Virta.VN, 6, 1);
  }
  t.Alku = "lähtö";
  if (v.AlkuHavainto) {
    t.Alku = "rivin " + nav::IntTeksti(v.Alku) + " havainto";
    t.Havainnosta = "rivin " + nav::IntTeksti(v.Alku) + " havainnosta";
  }
  return t;
}

std::optional<VirtakenttienTekstit> VirtaKenttiin(const nav::HavaittuVirta& v) {
  if (!v.Nopeus) return std::nullopt;
  VirtakenttienTekstit t;
  t.Virsuruutu = nav::LukuTeksti(v.VS, 3, 0);
  if (t.Virsuruutu.size() > 3) return std::nullopt;  // never: the set is 0..360
  // The size check above also keeps this unsigned subtraction from wrapping. "45" becomes "045".
  t.Virsuruutu.insert(0, 3 - t.Virsuruutu.size(), '0');
  // A rate of ten knots or more, such as "10,0", has four characters and yields nothing.
  std::string vn = nav::LukuTeksti(v.VN, 3, 1);
  // One digit, the separator, one digit: what the rate field holds, with its comma.
  if (vn.size() != 3 || vn[1] != nav::DecimalSeparator()) return std::nullopt;
  vn[1] = ',';
  t.Virnoruutu = vn;
  return t;
}

}  // namespace sheet
