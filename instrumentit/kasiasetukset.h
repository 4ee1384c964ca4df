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
  int pienin, suurin;   // the range, both ends allowed
  const char* yksikko;  // "astetta", "sekuntia", "minuuttia"
  int oletus;           // the value when none has been set (or the kept one does not read)
};

inline constexpr Asetusraja kEksymaRaja{"Eksymä", -99, 99, "astetta", 0};
inline constexpr Asetusraja kErantoRaja{"Eranto", -99, 99, "astetta", 0};
inline constexpr Asetusraja kKaantoKulmaRaja{"Kääntymiskulma", 1, 90, "astetta", 10};
inline constexpr Asetusraja kKaantoAikaRaja{"Kääntymisaika", 1, 600, "sekuntia", 60};
inline constexpr Asetusraja kValiRaja{"Etapin enimmäispituus", 1, 1440, "minuuttia", 60};
inline constexpr Asetusraja kPitoaikaRaja{"Vanhan datan pitoaika", 0, 3600, "sekuntia", 60};

// The text read as a whole number within the range: blanks around it, an optional sign
// (+, - or the minus sign −) and digits. Throws nav::Exception naming the setting, its
// range and the text: `Eksymä −99…99 astetta: "120"`.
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
