// What a screen reader announces after a command of the sheet has changed the window: one
// Finnish sentence, read from the view once the command has run. The window shows nothing
// new; the sentence is spoken only.
#pragma once

#include <string>

#include "sheet/view.h"

namespace sheet {

// The commands that announce what they did.
enum class Ilmoitettava {
  Lahto,   // the departure accepted (OklahtoClick)
  Etappi,  // a leg accepted (OkarvotnappiClick)
  Laske,   // the route calculated (LaskenappiClick)
  Peru,    // the last row undone (PerunappiClick)
  Lopeta,  // the calculation finished (LopetanappiClick)
};

// The sentence for `mika`, from the view `v` after the command and the status line's text
// `tila` (the view writes the status line but does not read it back):
//   Lahto:  "Lähtöpaikka hyväksytty: N60°00,0' E25°00,0'" (the table's row 0)
//   Etappi: "Etappi 3 hyväksytty, nopeus 5,0 solmua" (the new last row, the speed field)
//   Laske:  "Laskettu: etapin 3 loppupaikka N60°10,0' E25°00,0'" (the last row's position;
//           "Laskettu: lähtöpaikka …" when there is no leg)
//   Peru:   "Peruttu: etappeja jäljellä 2"
//   Lopeta: the status line's text.
std::string Ilmoitus(Ilmoitettava mika, const View& v, const std::string& tila);

}  // namespace sheet
