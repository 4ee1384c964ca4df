// The leg table's definition, written once for every reader: its columns and their headings,
// which rows the calculation run has worked out, the finish's summary line, and the fields
// of the main window with their names and edit masks. The sheet, the recorder, the exports,
// the plot, the printout, the notices, the fix and the window all take them from here.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sheet/view.h"

namespace sheet {

// The leg table's columns, left to right.
enum Sarake : int {
  kAika = 0,  // the leg's time, hours
  kMatka,     // distance through the water
  kKS,        // compass course
  kEksyma,    // deviation
  kEranto,    // variation
  kSorto,     // leeway
  kTS,        // true course
  kVS,        // set of the current
  kVN,        // rate of the current
  kVM,        // drift of the current
  kLati,      // the row's position: the departure (row 0) or the leg's computed end
  kLongi,
  kNumero,  // "N:o": the row's number, written when its position is worked out
  kSPS,     // course, distance and speed made good over the leg
  kMPS,
  kNPS,
};
inline constexpr int kColumns = kNPS + 1;

// The column headings, as the window shows them above its columns and the CSV export heads
// them.
inline constexpr std::array<const char*, kColumns> kSarakeotsikot = {
    "aika", "matka", "KS",       "eks.",      "eranto", "sorto", "TS",  "VS",
    "VN",   "VM",    "Latitudi", "Longitudi", "N:o",    "SPS",   "MPS", "NPS"};
// The column headings of the printout (shorter in four columns).
inline constexpr std::array<const char*, kColumns> kTulosteotsikot = {
    "aika", "matka", "KS",        "eks",       "er.", "so",  "TS",  "VS",
    "VN",   "VM",    "Latitudi ", "Longitudi", "N:o", "SPS", "MPS", "NPS"};

// Calculated rows. A calculation run writes each row's number into the number column as it
// works out the row's position; accepting the departure writes "0" into row 0. Row r is
// calculated when its number column shows r: for row 0, the departure has been accepted;
// for a leg row, its position has been worked out (a row accepted after the last run is
// not). The calculated leg rows are always the first ones: a run works from row 1 on, a
// row is accepted last and undo takes the last.
bool RiviLaskettu(const View& view, int rivi);
// The calculated leg rows, from row 1 on.
std::vector<int> LasketutEtapit(const View& view);
// Whether any leg row is calculated.
bool EtappiLaskettu(const View& view);
// The rows whose positions a calculation run has worked out: row 0 (the departure) and
// after it every calculated leg row. Empty when no leg row is calculated.
std::vector<int> LasketutRivit(const View& view);

// The overall course and distance: "Pääsuunta = 45,0 Päämatka = 12,3 M".
std::string PaasuuntaJaMatka(float paasuunta, float poikkeama, float latiero);
// The finish's summary line: the overall course and distance from the departure to the end
// of row `rivi`, as the status bar and the printout show it: "Pistevälin 0 - 3  " and
// PaasuuntaJaMatka.
std::string Yhteenveto(int rivi, float paasuunta, float poikkeama, float latiero);
// The overall course and distance as a text such as the summary line shows them, from their
// start to the text's end; empty when the text holds none.
std::string PaasuuntaJaMatkaTekstista(std::string_view teksti);

// The fields of the main window that the sheet reads or writes.
inline constexpr int kKentat = static_cast<int>(Field::Virnoruutu) + 1;

// A field: the name of its control, what it is in a navigator's words, and its edit mask
// (mask/maskmodel.h: template, whether the literals belong to the text read, the blank), or
// none for the hemisphere lists and the written-only speed field.
struct Kenttatieto {
  Field kentta;
  const char* nimi;
  const char* selite;
  const char* maski;
};
// Every field, in the order of Field.
const std::array<Kenttatieto, kKentat>& Kentat();
const Kenttatieto& Kentta(Field f);

// The name of a field as the window's control is named ("Aikaruutu").
const char* KentanNimi(Field f);
// The field in a navigator's words ("aika", "lähtöpaikan latitudin asteet").
const char* KentanSelite(Field f);
std::optional<Field> KenttaNimelta(std::string_view nimi);
// The field's edit mask as the window's control takes it ("99,9;1; "), or nullptr.
const char* KentanMaski(Field f);
// The shape of the text the field gives: the template of its mask, without the literals
// that do not belong to the text ("9999" for the time's "99:99;0; "); "9" a digit, "#" a sign
// or digit, anything else a literal. Empty for a field without a mask.
std::string_view KentanMalli(Field f);
// Whether a field can hold the text: the shape of its edit mask (digits, blanks, signs
// and the literal comma in their places) or, for the hemisphere lists, one of the items or
// nothing. The speed field is written only by the sheet and is never restored.
bool KenttaHyvaksyy(Field f, std::string_view teksti);

}  // namespace sheet
