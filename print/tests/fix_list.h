// The fix list as a printed document shows it, read back as text.
#pragma once

#include <string>

#include "pdf_text.h"
#include "print/printout.h"

namespace print::testing {

// What follows the summary in the squeezed text of a printed document when the printout
// has fixes: the list's title, its headings, every fix's line in row order and the line
// saying whether the reckoning continues from each, each text set off by one blank (empty
// cells leave none).
inline std::string PrintedFixList(const Tuloste& tuloste) {
  std::string text = "Havainnot";
  for (const char* heading : kHavaintolistanOtsikot) text += std::string(" ") + heading;
  for (const auto& line : tuloste.havainnot) {
    for (const std::string& cell : line)
      if (!cell.empty()) text += " " + cell;
  }
  text += std::string(" ") + kJatkuuHavainnosta;
  for (std::size_t i = 0; i < tuloste.havainnot.size(); ++i)
    text += " " + tuloste.havainnot[i][0] + " " + tuloste.jatkuu[i];
  return " " + Squeezed(text + " ");
}

}  // namespace print::testing
