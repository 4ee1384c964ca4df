// Exports of the calculation for other programs: the leg table as CSV and the
// dead-reckoning route as GPX 1.1.
#pragma once

#include <array>
#include <string>

#include "sheet/sheet.h"
#include "sheet/taulukko.h"
#include "sheet/view.h"

namespace sheet {

// The leg table as CSV (RFC 4180 with ";" between cells): the column headings
// (kSarakeotsikot), then one line
// per table row with the cell texts exactly as shown; lines end in CR LF, and a cell
// holding ";", a double quote or a line break is quoted. UTF-8.
std::string TaulukkoCsv(const View& view);

// The leg table as TaulukkoCsv gives it and, when fixes are kept, after it an empty line,
// the fix headings (kHavaintootsikot) and one line per fix, in row order: "Havainto", the
// row's number, the hours from the departure, the observed latitude and longitude, the
// course and distance from the estimated position, and the set and rate of the current
// found (empty when no time had run); then what the time run and the estimate run from
// ("lähtö", or "rivin n havainto" for the previous fix, at row n), the hours run from it
// (the time the rate is worked over: distance ÷ these hours = rate), and the estimated
// position the fix was compared with; last whether the reckoning continues from the fix
// (HavainnostaJatkuu). A row that no longer reads gives the observed position alone, and
// the choice.
std::string LaskentaCsv(const Laskenta& laskenta);
inline constexpr std::array<const char*, 14> kHavaintootsikot = {
    // the fix and the current found
    "havainto", "N:o", "aika lähdöstä", "Latitudi", "Longitudi", "suunta", "matka", "VS", "VN",
    // what the time run and the estimate run from, the hours run, the estimate
    "alku", "aika alusta", "laskettu Latitudi", "laskettu Longitudi",
    // whether the reckoning continues from the fix
    "jatkuu"};

// Whether the reckoning continues from the fix, as the exports and the printout say it:
// "kyllä" (the next leg is laid off from the fix) or "ei" (from the row's estimate).
inline const char* HavainnostaJatkuu(const Havainto& h) {
  return h.Jatka ? "kyllä" : "ei";
}

// The figures of a kept fix as the exports and the printout give them
// (Laskenta::LaskeVirta); when its row no longer reads, the observed position alone and
// every other text empty.
VirtaTekstit HavainnonLuvut(const Laskenta& laskenta, const Havainto& h);

// Whether the table has anything to export: a cell that is not empty.
bool TaulukossaOnRivi(const View& view);

// A position brought into the range GPX allows: latitude -90..90, longitude -180..<180.
struct GpxPaikka {
  float lat = 0, lon = 0;
  bool peilattu = false;   // the latitude was past a pole
  bool kierretty = false;  // the longitude was outside -180..<180 (after any reflection)
  bool siirretty() const { return peilattu || kierretty; }
};
// Past a pole the latitude is reflected and the longitude turned half a circle; the
// longitude is then wrapped. A position in range is kept as it is.
GpxPaikka GpxAlueelle(float lati, float longi);

// Shortest decimal text with "." and no exponent that reads back as the same float.
std::string GpxLuku(float x);

// The route as GPX 1.1: first a wpt for every fix kept, named "Havainto <row>" and
// described by its time from the departure, the estimated position and the current found;
// after an earlier fix also by the time run from that fix, the estimate named as reckoned
// from it, and the distance and time the rate is worked over; last by where the reckoning
// goes on from ("Laskenta jatkuu havaitusta paikasta." or "… lasketusta paikasta.");
// then one rte with an rtept for the departure and for the computed end of
// every calculated leg (LasketutRivit), positions from the route store, each point named by
// its row number and described by its leg's true course, distance and time.
std::string ReittiGpx(const Laskenta& laskenta);

}  // namespace sheet
