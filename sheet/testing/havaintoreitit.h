// Test support: routes with fixes, as the exports and the printout are checked on them. Each
// fix is placed a given number of minutes of latitude and longitude off the estimate for its
// row (reckoned again from the previous fix when there is one), so that the current it
// reveals is known to be there.
#pragma once

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "sheet/havainto.h"
#include "sheet/memory_view.h"
#include "sheet/sheet.h"
#include "sheet/testing/typing.h"

namespace sheet::testing {

struct Havaintoreitti {
  const char* nimi;
  std::array<const char*, 6> lahto;  // the departure's six fields
  std::vector<Leg> etapit;
  struct Siirto {
    int rivi;
    float lati, longi;   // minutes off the estimate, north and east
    bool jatka = false;  // the reckoning continues from the fix
  };
  std::vector<Siirto> havainnot;  // in row order
};

inline const std::vector<Havaintoreitti>& Havaintoreitit() {
  static const std::vector<Havaintoreitti> reitit = {
      // Long legs, a current on some of them: the hours from the departure to row 7 are
      // many times those run from the fix of row 4.
      {"fixes on rows 4 and 7 of nine legs",
       {"60", "00,0", "N", "020", "00,0", "E"},
       {{.aika = "0900", .matka = "54,0", .ks = "45 "},
        {.aika = "0930", .matka = "57,0", .ks = "80 ", .vs = "180", .vn = "0,5"},
        {.aika = "0915", .matka = "55,5", .ks = "120"},
        {.aika = "1000", .matka = "60,0", .ks = "95 ", .eksyma = "2  ", .eranto = "7  "},
        {.aika = "0845", .matka = "52,5", .ks = "30 "},
        {.aika = "0900", .matka = "54,0", .ks = "350", .vs = "270", .vn = "1,0"},
        {.aika = "0930", .matka = "57,0", .ks = "10 "},
        {.aika = "0800", .matka = "48,0", .ks = "300"},
        {.aika = "0900", .matka = "54,0", .ks = "270"}},
       {{4, 9.5f, -14.0f}, {7, -18.0f, 25.0f}}},
      {"a fix at row 1",
       {"59", "50,0", "N", "024", "30,0", "E"},
       {{.aika = "0130", .matka = "9,0", .ks = "60 "},
        {.aika = "0200", .matka = "12,0", .ks = "75 "},
        {.aika = "0100", .matka = "6,0", .ks = "90 "}},
       {{1, 2.0f, 3.0f}}},
      // Eastward over the 180° meridian: the first fix lies west of it while its estimate
      // lies east, and the second is reckoned from that fix over the meridian.
      {"fixes across the 180th meridian",
       {"10", "00,0", "S", "179", "30,0", "E"},
       {{.aika = "0200", .matka = "20,0", .ks = "90 "},
        {.aika = "0200", .matka = "20,0", .ks = "90 "},
        {.aika = "0200", .matka = "20,0", .ks = "80 "},
        {.aika = "0200", .matka = "20,0", .ks = "90 "}},
       {{1, -3.0f, 12.0f}, {3, 4.0f, -5.0f}}},
      {"no fixes",
       {"60", "00,0", "N", "025", "00,0", "E"},
       {{.aika = "0100", .matka = "10,0"}, {.aika = "0130", .matka = "12,5", .ks = "90 "}},
       {}},
  };
  return reitit;
}

// Types the route, runs the calculation, keeps its fixes in row order, each placed off the
// estimate the sheet gives for it then, and finishes the calculation.
inline void AjaHavaintoreitti(const Havaintoreitti& reitti, MemoryView& v, Laskenta& s) {
  const auto& l = reitti.lahto;
  TypeDeparture(v, s, l[0], l[1], l[2], l[3], l[4], l[5]);
  for (const Leg& e : reitti.etapit) TypeLeg(v, s, e);
  s.LaskenappiClick();
  for (const Havaintoreitti::Siirto& siirto : reitti.havainnot) {
    const Virtalaskelma arvio = s.LaskeVirta(siirto.rivi, 0, 0);
    Havainto h{.Rivi = siirto.rivi,
               .Lati = arvio.ArvioLati + siirto.lati / 60,
               .Longi = arvio.ArvioLongi + siirto.longi / 60,
               .Jatka = siirto.jatka};
    // As a navigator types it: east or west of Greenwich, up to 180°.
    if (h.Longi > 180) h.Longi -= 360;
    if (h.Longi < -180) h.Longi += 360;
    s.KirjaaHavainto(HavainnonTekstit(h));
  }
  s.LopetanappiClick();
}

}  // namespace sheet::testing
