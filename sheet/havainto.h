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
// "E"/"W" or nothing.
inline constexpr std::size_t kHavaintotekstit = 7;

// Whether the texts have that shape (they still may not read as numbers, as a typed
// departure may not).
bool HavaintoHyvaksyy(const std::vector<std::string>& tekstit);

// The departure's exit checks on a fix field's text. Degrees over the limit (90, 180) give
// the limit's text; minutes over 59.9 give "59,9", and "00,0" when the degrees read the
// limit. A text within the limits comes back as it is. Throw EConvertError for a text that
// does not read as a number, as the departure's checks do.
std::string AsteetRajattu(std::string_view asteet, int raja);
std::string MinuutitRajattu(std::string_view minuutit, std::string_view asteet, int asteRaja);

// A fix as the sheet keeps it.
struct Havainto {
  int Rivi = 0;               // the leg-table row whose end it belongs to
  float Lati = 0, Longi = 0;  // the observed position, decimal degrees
  bool operator==(const Havainto&) const = default;
};

// The position the six field texts give, formed as the accepted departure is: degrees +
// minutes / 60 stored, negated for "S" or "W". Throws EConvertError for a text that does
// not read.
Havainto HavaintoPaikka(const std::vector<std::string>& tekstit);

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
