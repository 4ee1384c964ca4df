// A sheet over an in-memory window, created as the window creates it, with the typing
// and focus moves a navigator makes.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "nav/nav.h"
#include "sheet/memory_view.h"
#include "sheet/sheet.h"
#include "sheet/testing/expect_throws.h"
#include "sheet/testing/typing.h"

namespace sheet::testing {

class SheetTest : public ::testing::Test {
 protected:
  SheetTest() {
    nav::SetDecimalSeparator(',');
    s.FormCreate();
  }

  void Depart(const std::string& latas, const std::string& latimin, const std::string& ns,
              const std::string& lonas, const std::string& lonmin, const std::string& ew) {
    TypeDeparture(v, s, latas, latimin, ns, lonas, lonmin, ew);
  }

  void EnterLeg(const Leg& l) { TypeLeg(v, s, l); }

  // The texts of one table row, columns from..to.
  std::vector<std::string> Cells(int row, int from, int to) const {
    std::vector<std::string> out;
    for (int c = from; c <= to; ++c) out.push_back(v.cell(c, row));
    return out;
  }

  MemoryView v;
  Laskenta s{v};
};

}  // namespace sheet::testing
