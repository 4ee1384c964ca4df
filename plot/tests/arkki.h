// A calculation sheet driven as the window drives it, for the plot's tests: the departure
// and legs typed field by field, the route read as the plot reads it.
#pragma once

#include "plot/reitti.h"
#include "sheet/memory_view.h"
#include "sheet/sheet.h"
#include "sheet/testing/typing.h"

namespace plot::testi {

struct Arkki {
  sheet::MemoryView v;
  sheet::Laskenta s{v};
  Arkki() { s.FormCreate(); }
  void lahto(const char* latas, const char* latimin, const char* ns, const char* lonas,
             const char* lonmin, const char* ew) {
    sheet::testing::TypeDeparture(v, s, latas, latimin, ns, lonas, lonmin, ew);
  }
  void etappi(const sheet::testing::Leg& l) { sheet::testing::TypeLeg(v, s, l); }
  Reitti reitti() const {
    Reitti r;
    r.lue(s);
    return r;
  }
};

}  // namespace plot::testi
