// Test support: every float working value of the sheet, in one fixed order, for checks that
// look at all of them (all finite, the same bit for bit after reopening).
#pragma once

#include <array>

#include "sheet/sheet.h"

namespace sheet::testing {

inline std::array<float, 27> KaikkiArvot(const Arvot& a) {
  return {a.LahtoLati,
          a.LahtoLongi,
          a.Aika,
          a.Matka,
          a.Nopeus,
          a.KS,
          a.Eksyma,
          a.Eranto,
          a.Sorto,
          a.TS,
          a.VS,
          a.VN,
          a.VM,
          a.TSRad,
          a.VSRad,
          a.PaikkaLati,
          a.PaikkaLongi,
          a.EdellinenLati,
          a.KeskiLati,
          a.Pv.MistaLati,
          a.Pv.MistaLongi,
          a.Pv.MihinLati,
          a.Pv.MihinLongi,
          a.Pv.LatiEro,
          a.Pv.LongiEro,
          a.Pv.Poikkeama,
          a.Pv.Paasuunta};
}

}  // namespace sheet::testing
