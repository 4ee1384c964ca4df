// Fixes: positions observed at the end of a calculated leg-table row. A fix is typed as the
// departure is (whole degrees, minutes and a hemisphere for each coordinate), with the same
// exit checks, and is kept by the sheet with its row (Laskenta::KirjaaHavainto). The
// current it reveals is worked out on demand (Laskenta::LaskeVirta).
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "nav/nav.h"

namespace sheet {

// The texts of a fix as a recorded command keeps them: the row's number (decimal, no
// leading zeros), then the six fields in the order of the departure's: latitude degrees
// ("99"), minutes ("99,9"), "N"/"S" or nothing, longitude degrees ("999"), minutes ("99,9"),
// "E"/"W" or nothing; and when the reckoning continues from the fix ("Jatka laskentaa
// havaitusta paikasta"), one text more, kJatka.
inline constexpr std::size_t kHavaintotekstit = 7;
inline constexpr std::string_view kJatka = "jatka";

// Whether the text is a row's number in that shape.
bool HavainnonRivi(std::string_view teksti);
// Whether the texts have that shape (they still may not read as numbers, as a typed
// departure may not).
bool HavaintoHyvaksyy(const std::vector<std::string>& tekstit);
// Whether the texts of a recorded fix say that the reckoning continues from it.
bool HavaintoJatkuu(const std::vector<std::string>& tekstit);
// The texts to record for a fix typed in the form (the row's number and the six fields),
// with the choice whether the reckoning continues from it.
std::vector<std::string> KirjattavatTekstit(std::vector<std::string> lomake, bool jatka);

// The form's rules, as the fix window applies them before anything is kept. `tekstit` are
// the texts of a fix as above (the row's number first). A field has been typed when it
// holds a digit (a hemisphere: when one is picked); the form is complete when every field
// has been. A field left blank (letters typed into it leave it so) is never read as 0.
bool HavaintokenttaAnnettu(const std::vector<std::string>& tekstit, std::size_t kentta);
bool HavaintoValmis(const std::vector<std::string>& tekstit);
// Checks the typed field `kentta` (1..6) against its range: latitude degrees 0–90,
// longitude degrees 0–180, minutes 0–59,9, and no minutes over 0 at 90° or 180° (checked
// at the minutes, and at the degrees once the minutes are typed). Throws nav::Exception
// naming the field and its range ("Havaitun paikan latitudin asteet: 0–90"), EConvertError
// for a text that does not read; nothing for a field not typed yet. Never changes a text.
void TarkistaHavaintokentta(const std::vector<std::string>& tekstit, std::size_t kentta);
// Every field of a complete form, in order; the first failure is thrown.
void TarkistaHavainto(const std::vector<std::string>& tekstit);

// A fix as the sheet keeps it.
struct Havainto {
  int Rivi = 0;               // the leg-table row whose end it belongs to
  float Lati = 0, Longi = 0;  // the observed position, decimal degrees
  // The reckoning continues from the fix: the next leg is laid off from it, not from the
  // row's estimated position.
  bool Jatka = false;
  bool operator==(const Havainto&) const = default;
};

// The position the six field texts give, formed as the accepted departure is: degrees +
// minutes / 60 stored, negated for "S" or "W"; and the choice (HavaintoJatkuu). Throws
// EConvertError for a text that does not read.
Havainto HavaintoPaikka(const std::vector<std::string>& tekstit);
// The texts that give the fix back, as the fix window shows a kept fix: the row's number,
// then whole degrees and minutes to a tenth in the fields' shapes, with the hemispheres,
// and kJatka when the reckoning continues from it. HavaintoPaikka of them gives the fix
// again.
std::vector<std::string> HavainnonTekstit(const Havainto& h);
// The fix in a navigator's words, as the leg table tells it of its row: "Havaittu paikka
// N60°12,0' E25°4,0'; laskenta jatkuu havaitusta paikasta." (or "… jatkuu lasketusta
// paikasta.").
std::string HavainnonSelite(const Havainto& h);

// What a fix reveals, as the fix window shows it.
struct Virtalaskelma {
  int Rivi = 0;
  // The row of the previous fix, or 0 when the time runs from the departure.
  int Alku = 0;
  bool AlkuHavainto = false;  // the time runs from a fix (at row Alku)
  // The estimated position for the row: the table's position when the time runs from the
  // departure; after a fix, the legs from that fix's row reckoned again from the fix.
  float ArvioLati = 0, ArvioLongi = 0;
  float HavaittuLati = 0, HavaittuLongi = 0;
  float AikaLahdosta = 0;    // hours from the departure to the row (the rows' times added)
  nav::HavaittuVirta Virta;  // course, distance, time run and the current
};

// The figures of a fix in the program's notation, as the fix window, the CSV and the GPX
// give them.
struct VirtaTekstit {
  std::string HavaittuLati, HavaittuLongi;  // PaikkaTeksti, "N"/"E" from 0 up (as typed)
  std::string ArvioLati, ArvioLongi;        // PaikkaTeksti, "N"/"E" above 0 (as the run writes)
  std::string AikaLahdosta;                 // hours, fixed 6,2
  std::string Aika;                         // hours run since the previous fix or the departure
  std::string Suunta;  // course estimate -> fix (SuuntaTeksti); empty at the estimate
  std::string Matka;   // distance estimate -> fix (MatkaTeksti), miles
  std::string VS;      // set (SuuntaTeksti); empty when no rate was found
  std::string VN;      // rate in knots, fixed 6,1; empty when no rate was found
  // What the time run and the estimate run from: "lähtö" (the departure) or
  // "rivin n havainto" (the fix of row n); and after a fix the same as "from the fix",
  // "rivin n havainnosta" (empty when they run from the departure).
  std::string Alku, Havainnosta;
};
VirtaTekstit VirranTekstit(const Virtalaskelma& v);

// The texts that carry the found current into the main window's set and rate fields, as a
// navigator would type them: the set in whole degrees with three digits ("045"), the rate
// with one decimal and the fields' comma ("1,5"). Nothing when no rate was found or the
// rate does not fit the rate field (9,9 knots at most).
struct VirtakenttienTekstit {
  std::string Virsuruutu, Virnoruutu;
};
std::optional<VirtakenttienTekstit> VirtaKenttiin(const nav::HavaittuVirta& v);

}  // namespace sheet
