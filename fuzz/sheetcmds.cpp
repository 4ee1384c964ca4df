// Fuzz target: sequences of the sheet's commands over the in-memory window, with any texts
// in its fields (the window's masks are not there to keep texts in shape). The input is a
// stream of steps: write a free-form text, or one of a few telling texts, into a field
// other than the read-only speed field or into a hemisphere list, or run one of the
// commands. After every command:
// - a command either completes or fails with a nav::Exception, nothing else;
// - the table has at least one row;
// - every value the sheet keeps (working values, the route store) is finite, and no text
//   it wrote shows an infinity or a NaN;
// - after a command that changes the route, its plot (framed on the route, then zoomed and
//   moved by the step's number, so that the input's meaning stays that of the commands)
//   draws only finite coordinates near the frame.
#include <cmath>
#include <cstdint>
#include <exception>
#include <string>

#include "fuzz/fuzzing.h"
#include "nav/nav.h"
#include "plot/piirros.h"
#include "plot/reitti.h"
#include "sheet/memory_view.h"
#include "sheet/sheet.h"
#include "sheet/testing/arvot.h"

namespace {

using fuzzing::Require;
using sheet::Field;
using sheet::Laskenta;

// Steps beyond the first kMaxSteps are not taken, and legs beyond kMaxRows are not
// accepted, so that one input stays quick to run (the route store still has to grow).
constexpr int kMaxSteps = 160;
constexpr int kMaxRows = 80;

void (Laskenta::*const kCommands[])() = {
    &Laskenta::LahtolatiasChange, &Laskenta::LahtolatiasExit,   &Laskenta::LahtolatiminExit,
    &Laskenta::LahtolonasExit,    &Laskenta::LahtolonminExit,   &Laskenta::OklahtoClick,
    &Laskenta::AikaruutuExit,     &Laskenta::MatkaruutuExit,    &Laskenta::NopeusruutuExit,
    &Laskenta::KompassiruutuExit, &Laskenta::EksymaruutuExit,   &Laskenta::ErantoruutuExit,
    &Laskenta::SortoruutuExit,    &Laskenta::VirsuruutuExit,    &Laskenta::VirnoruutuExit,
    &Laskenta::OkarvotnappiEnter, &Laskenta::OkarvotnappiClick, &Laskenta::LaskenappiClick,
    &Laskenta::PerunappiClick,    &Laskenta::LopetanappiClick,
};
constexpr int kCommandCount = sizeof kCommands / sizeof kCommands[0];

const char* const kTexts[] = {
    "60",  "30,5", "025",       "10,0",       "0130",     "12,0",   "350",    "-2 ",
    "090", "1,0",  "0  ",       "00,0",       "0000",     "9999",   "99,9",   "N",
    "S",   "E",    "W",         "",           "3,4E38",   "3E38",   "-3E38",  "1E-45",
    "0,2", "1E50", "1,18E4932", "-1,18E4932", "1,1E4932", "1E4933", "1E5000", "  ,  ",
    "-,",  "5 ,",  "1e-2",      "+5",         "89,9",     "180",    "59,9",   "0,0001",
};
constexpr int kTextCount = sizeof kTexts / sizeof kTexts[0];

// The message is only put together when the check fails: the checks run over every cell
// after every command, and under the sanitizers building strings would be most of the run.
void CheckText(const std::string& t, const char* where) {
  if (t.find("INF") == std::string::npos && t.find("NAN") == std::string::npos) return;
  Require(false, std::string(where) + " shows no infinity or NaN: " + t);
}

void CheckState(const sheet::MemoryView& v, const Laskenta& s) {
  Require(v.rowCount() >= 1, "the table keeps at least one row");
  for (float x : sheet::testing::KaikkiArvot(s.arvot()))
    Require(std::isfinite(x), "every working value is finite");
  for (int i = 0; i < v.rowCount(); ++i) {
    Require(std::isfinite(s.PisteLati(i)) && std::isfinite(s.PisteLongi(i)),
            "every position of the route store is finite");
  }
  for (const auto& row : v.rows())
    for (const std::string& cell : row) CheckText(cell, "the table");
  CheckText(v.status(), "the status text");
  CheckText(v.text(Field::Nopeusruutu), "the speed field");
}

bool MuuttaaReittia(void (Laskenta::*c)()) {
  return c == &Laskenta::OklahtoClick || c == &Laskenta::LaskenappiClick ||
         c == &Laskenta::PerunappiClick || c == &Laskenta::LopetanappiClick;
}

void CheckPlot(const Laskenta& s, int step) {
  plot::Reitti r;
  r.lue(s);
  plot::Kehys k(640, 480);
  k.sovita(r.alue());
  Require(plot::Rajoissa(plot::Piirra(r, k, 1), k), "the framed plot stays finite and near");
  const double zoom = std::ldexp(1.0, (step * 7) % 41 - 20);
  k.zoomaa(zoom, {static_cast<double>((step * 37) % 640), static_cast<double>((step * 53) % 480)});
  k.siirra(static_cast<double>((step * 11) % 300 - 150),
           static_cast<double>((step * 13) % 300 - 150));
  Require(plot::Rajoissa(plot::Piirra(r, k, step % 8 - 1), k),
          "the moved plot stays finite and near");
  Require(r.osuma(k, {320, 240}) >= -1, "hit testing answers");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzing::Bytes in(data, size);
  nav::SetDecimalSeparator(',');
  sheet::MemoryView v;
  Laskenta s(v);
  s.FormCreate();

  for (int step = 0; step < kMaxSteps && !in.empty(); ++step) {
    const std::uint8_t op = in.byte();
    if (op < 128) {
      // A free-form or a telling text into a field; the speed field cannot be typed into.
      const auto f = static_cast<Field>(op % sheet::kKentat);
      const std::string text = op < 64 ? in.text(24) : kTexts[in.byte() % kTextCount];
      if (f != Field::Nopeusruutu) v.setText(f, text);
      continue;
    }
    const int c = (op - 128) % kCommandCount;
    if (kCommands[c] == &Laskenta::OkarvotnappiClick && v.rowCount() >= kMaxRows) continue;
    try {
      (s.*kCommands[c])();
    } catch (const nav::Exception&) {
      // The window shows it in the error box; the sheet goes on.
    } catch (const std::exception& e) {
      Require(false, std::string("a failure other than nav::Exception: ") + e.what());
    }
    CheckState(v, s);
    if (MuuttaaReittia(kCommands[c])) CheckPlot(s, step);
  }
  return 0;
}
