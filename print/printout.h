// The printed calculation without any toolkit: what it shows of the sheet, the characters it
// writes, and the print command's steps over an abstract print system.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "print/canvas.h"
#include "sheet/sheet.h"

namespace print {

// The mark that follows "RUVELO" and two blanks in the title line.
inline constexpr const char* kTekijamerkki = "(c) RUVELO-kehitystiimi";

// The headings of the fix list below the summary: the row, the observed position, the
// hours run (from "alku") and from the departure, the distance and direction from the
// estimated position, the set and rate of the current (rate = distance ÷ hours run), and
// what the time run and the estimate run from. Each heading lies over its column: "Latitudi "
// ends in a blank and spans two stops as the positions below it do, as in the table, and
// the hours from the departure are "lähd.", narrower than a stop as the hours are.
inline constexpr std::array<const char*, 10> kHavaintolistanOtsikot = {
    "N:o", "Latitudi ", "Longitudi", "aika", "lähd.", "matka", "suunta", "VS", "VN", "alku"};

// The words that begin the line below the fix list saying, fix by fix, whether the
// reckoning continues from it: "\t4 kyllä\t7 ei" follow, each at a stop of its own (the
// fix list's lines fill the page's width: a column more would not fit).
inline constexpr const char* kJatkuuHavainnosta = "Jatkuu havaitusta paikasta:";

// The sheet as one printout shows it, taken at one moment: the cell texts of every row of
// the leg table, the summary text (the overall course and distance, sheet::Yhteenveto), a
// line of texts for every fix kept, in row order (sheet::HavainnonLuvut), and for each fix
// whether the reckoning continues from it ("kyllä"/"ei", sheet::HavainnostaJatkuu).
struct Tuloste {
  std::vector<std::array<std::string, sheet::kColumns>> rivit;
  std::string yhteenveto;
  std::vector<std::array<std::string, kHavaintolistanOtsikot.size()>> havainnot;
  std::vector<std::string> jatkuu;

  bool operator==(const Tuloste&) const = default;
};

// Takes the printout's picture of the sheet: the table's rows, Rivi, Paasuunta, LatiEro,
// Poikkeama and the fixes as they are now, in the current decimal separator.
Tuloste Tilannekuva(const sheet::Laskenta& laskenta);

// The writes of the printout in order; the device's I/O status is tested after each. Their
// concatenation is the document's character stream: the title, the table and the summary;
// when fixes are kept, after a blank line the title "Havainnot", the fix headings and a
// line per fix, written as the table's rows are (a list longer than the page goes on on
// the next, as the table does), then a line with kJatkuuHavainnosta and each fix's row and
// choice ("4 kyllä"), a write each. Without fixes nothing follows the summary.
std::vector<std::string> Kirjoitukset(const Tuloste& tuloste);

// What the print command needs of the platform's printing.
class PrintSystem {
 public:
  virtual ~PrintSystem() = default;
  // The print dialog: the choice of printer, its properties and the number of copies.
  // True when the user confirmed; the choice then applies to the next job.
  virtual bool chooseInDialog() = 0;
  // Starts a job on the chosen printer and gives its canvas, or nullptr when the printer
  // cannot be opened for drawing (then no job exists). Throws EInOutError when the print
  // system cannot take a job at all (then no job exists either). The canvas lives until the
  // next job starts or the print system goes away.
  virtual Canvas* beginJob() = 0;
};

// The print command: dialog, job, font, the writes of the printout, close. Throws EPrinter
// ("Printing in progress" while another job runs, "Printer selected is not valid") and
// EInOutError (a failed I/O status, or a job the print system could not take or hand to the
// printer whole). Once a job has started it is always ended.
void Tulosta(const Tuloste& tuloste, PrintSystem& system);

// True while a job of the print command is being laid out or handed to the printer.
bool PrintingInProgress();

}  // namespace print
