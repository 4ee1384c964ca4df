// The fix list as a printed document shows it, read back as text.
#pragma once

#include <string>

#include "pdf_text.h"
#include "print/printout.h"

namespace print::testing {

// What follows the summary in the squeezed text of a printed document when the printout
// has fixes: the list's title, its headings and every fix's line in row order, each text
// set off by one blank (empty cells leave none).
inline std::string PrintedFixList(const Tuloste& tuloste) {
  std::string text = "Havainnot";
  for (const char* heading : kHavaintolistanOtsikot) text += std::string(" ") + heading;
  for (const auto& line : tuloste.havainnot) {
    for (const std::string& cell : line)
      if (!cell.empty()) text += " " + cell;
  }
  return " " + Squeezed(text + " ");
}

}  // namespace print::testing
