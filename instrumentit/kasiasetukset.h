// The navigator's settings for legs from the instruments as the instruments dialog and the
// program's settings hold them: each a whole number in its unit and range, read from the
// text typed (or kept) and checked, with a message in Finnish for a text that does not read
// or lies outside its range. Standard C++ only.
//
// Deviation and variation in whole degrees, east positive; the alteration's angle in
// degrees, its time in seconds; the interval in minutes; the stale data's hold in seconds.
#pragma once

#include <string>
#include <string_view>

#include "instrumentit/etapinmuodostus.h"
#include "nav/errors.h"

namespace instrumentit {

struct Asetusraja {
  const char* nimi;     // as the dialog names it: "Eksymä"
  int pienin, suurin;   // the range, both ends allowed (in tenths when `kymmenykset`)
  const char* yksikko;  // "astetta", "sekuntia", "minuuttia"
  int oletus;           // the value when none has been set (or the kept one does not read)
  bool kymmenykset = false;  // held in tenths and typed with one decimal ("2,0" or "2.0")
};

inline constexpr Asetusraja kEksymaRaja{"Eksymä", -99, 99, "astetta", 0};
inline constexpr Asetusraja kErantoRaja{"Eranto", -99, 99, "astetta", 0};
inline constexpr Asetusraja kKaantoKulmaRaja{"Kääntymiskulma", 1, 90, "astetta", 10};
inline constexpr Asetusraja kKaantoAikaRaja{"Kääntymisaika", 1, 600, "sekuntia", 60};
inline constexpr Asetusraja kValiRaja{"Etapin enimmäispituus", 1, 1440, "minuuttia", 60};
inline constexpr Asetusraja kPitoaikaRaja{"Vanhan datan pitoaika", 0, 3600, "sekuntia", 60};
// The satellite watch's maximum current (Vahtiasetukset::maksimivirta), in tenths of a knot:
// an implied current above it is a drag.
inline constexpr Asetusraja kHalytysvirtaRaja{"Hälytysvirta", 1, 99, "solmua", 20, true};

// The text read as a whole number within the range: blanks around it, an optional sign
// (+, - or the minus sign −) and digits; for a setting in tenths also one decimal after a
// comma or a point ("2", "2,0", "2.5" give 20, 20, 25). Throws nav::Exception naming the
// setting, its range and the text: `Eksymä −99…99 astetta: "120"`, `Hälytysvirta 0,1–9,9
// solmua: "12"`.
int LueAsetus(std::string_view teksti, const Asetusraja& raja);

// The text read as LueAsetus reads it, or the setting's default when it does not read.
int AsetusTaiOletus(std::string_view teksti, const Asetusraja& raja);

// The closing settings from the four values in their units (seconds, minutes), and back.
struct Paattamisarvot {
  int kaantoKulma = kKaantoKulmaRaja.oletus;  // °
  int kaantoAika = kKaantoAikaRaja.oletus;    // s
  int vali = kValiRaja.oletus;                // min
  int pitoaika = kPitoaikaRaja.oletus;        // s
  bool operator==(const Paattamisarvot&) const = default;
};
Muodostusasetukset Asetuksiksi(const Paattamisarvot& p, Muodostusasetukset pohja = {});
Paattamisarvot Paattamisarvoiksi(const Muodostusasetukset& a);

}  // namespace instrumentit
