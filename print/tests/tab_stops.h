// Where the printout's tab stops lie in a printed PDF document.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "pdf_text.h"
#include "print/printout.h"

namespace print::testing {

// "Times New Roman" at 12 points on a printer of 1200 dots per inch has an em of 200 dots
// and declares an average character width of 821/2048 em, 80 dots: the stops lie every
// 640 dots, 38.4 points apart, whichever font stands in for it. (The usual stand-in's own
// figure, 1163/2048 em, would put them 54.7 points apart.)
inline constexpr double kTabStopPoints = 640 * 72.0 / 1200;

// The first ten column headings are narrower than a stop's width, so each lies on a stop
// of its own, from the first one on; `left` is the left edge of the printable area.
inline void ExpectHeadingsOnTabStops(const std::vector<PdfWord>& words, double left) {
  for (std::size_t c = 0; c < 10; ++c) {
    const std::string heading = sheet::kTulosteotsikot[c];
    const auto it = std::find_if(words.begin(), words.end(), [&](const PdfWord& w) {
      return w.page == 0 && w.text == heading;
    });
    ASSERT_NE(it, words.end()) << "heading " << heading << " not found";
    EXPECT_NEAR(it->x, left + static_cast<double>(c + 1) * kTabStopPoints, 0.25)
        << "heading " << heading;
  }
}

}  // namespace print::testing
