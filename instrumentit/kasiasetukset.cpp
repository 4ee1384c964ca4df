/*
 * Turns typed or stored setting texts into checked integers, and converts the closing settings
 * between whole dialog units and the doubles used in forming legs. LueAsetus does the parsing
 * against an Asetusraja and throws one message for every failure; AsetusTaiOletus wraps it and
 * swaps that exception for the default. The two converters are inverses for whole values, with
 * minutes on one side and seconds on the other.
 */
#include "instrumentit/kasiasetukset.h"

#include <cmath>

namespace instrumentit {

namespace {

std::string Luku(int n, bool kymmenykset) {
  // The minus sign of print, as the message names a range; tenths with a decimal comma.
  const int a = n < 0 ? -n : n;
  // The sign is kept apart because integer division would lose it: −5 in tenths gives "0" and "5",
  // then "−0,5".
  const std::string luku =
      kymmenykset ? std::to_string(a / 10) + "," + std::to_string(a % 10) : std::to_string(a);
  return n < 0 ? "\u2212" + luku : luku;
}

bool Tyhja(char c) {
  return c == ' ' || c == '\t';
}

}  // namespace

int LueAsetus(std::string_view teksti, const Asetusraja& raja) {
  // Built before parsing, from the untrimmed text, so each throw below can quote exactly what was
  // typed.
  const std::string virhe = std::string(raja.nimi) + " " + Luku(raja.pienin, raja.kymmenykset) +
                            (raja.pienin < 0 ? "…" : "–") + Luku(raja.suurin, raja.kymmenykset) + " " +
                            raja.yksikko + ": \"" + std::string(teksti) + "\"";
  std::string_view t = teksti;
  while (!t.empty() && Tyhja(t.front())) t.remove_prefix(1);
  while (!t.empty() && Tyhja(t.back())) t.remove_suffix(1);
  bool miinus = false;
  if (t.starts_with("\u2212")) {
    miinus = true;
    // The sign takes several bytes in UTF-8, so its encoded length is removed, not one character.
    t.remove_prefix(std::string_view("\u2212").size());
  } else if (!t.empty() && (t.front() == '-' || t.front() == '+')) {
    miinus = t.front() == '-';
    t.remove_prefix(1);
  }
  int kymmenes = 0;
  if (raja.kymmenykset) {
    // One decimal at most, after a comma or a point, with a digit before it.
    const std::size_t erotin = t.find_first_of(",.");
    if (erotin != std::string_view::npos) {
      if (erotin == 0 || t.size() != erotin + 2 || t.back() < '0' || t.back() > '9')
        throw nav::Exception(virhe);
      kymmenes = t.back() - '0';
      t = t.substr(0, erotin);
    }
  }
  // Six digits, leading zeros included, keep the value in tenths at 9999999 or less, so the int
  // cannot overflow.
  if (t.empty() || t.size() > 6) throw nav::Exception(virhe);
  int arvo = 0;
  for (const char c : t) {
    if (c < '0' || c > '9') throw nav::Exception(virhe);
    arvo = arvo * 10 + (c - '0');
  }
  // "2,5" becomes 2 * 10 + 5 = 25, and "2" becomes 20, the scale of the range's ends.
  if (raja.kymmenykset) arvo = arvo * 10 + kymmenes;
  if (miinus) arvo = -arvo;
  if (arvo < raja.pienin || arvo > raja.suurin) throw nav::Exception(virhe);
  return arvo;
}

int AsetusTaiOletus(std::string_view teksti, const Asetusraja& raja) {
  try {
    return LueAsetus(teksti, raja);
  } catch (const nav::Exception&) {
    return raja.oletus;
  }
}

Muodostusasetukset Asetuksiksi(const Paattamisarvot& p, Muodostusasetukset pohja) {
  pohja.kaantoKulma = p.kaantoKulma;
  pohja.kaantoAika = p.kaantoAika;
  // Minutes to seconds; members of `pohja` not assigned here pass through unchanged.
  pohja.vali = p.vali * 60.0;
  pohja.pitoaika = p.pitoaika;
  return pohja;
}

Paattamisarvot Paattamisarvoiksi(const Muodostusasetukset& a) {
  return {static_cast<int>(std::lround(a.kaantoKulma)), static_cast<int>(std::lround(a.kaantoAika)),
          static_cast<int>(std::lround(a.vali / 60)), static_cast<int>(std::lround(a.pitoaika))};
}

}  // namespace instrumentit
