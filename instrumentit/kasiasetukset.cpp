#include "instrumentit/kasiasetukset.h"

#include <cmath>

namespace instrumentit {

namespace {

std::string Luku(int n) {
  // The minus sign of print, as the message names a range.
  return n < 0 ? "\u2212" + std::to_string(-n) : std::to_string(n);
}

bool Tyhja(char c) {
  return c == ' ' || c == '\t';
}

}  // namespace

int LueAsetus(std::string_view teksti, const Asetusraja& raja) {
  const std::string virhe = std::string(raja.nimi) + " " + Luku(raja.pienin) +
                            (raja.pienin < 0 ? "…" : "–") + Luku(raja.suurin) + " " +
                            raja.yksikko + ": \"" + std::string(teksti) + "\"";
  std::string_view t = teksti;
  while (!t.empty() && Tyhja(t.front())) t.remove_prefix(1);
  while (!t.empty() && Tyhja(t.back())) t.remove_suffix(1);
  bool miinus = false;
  if (t.starts_with("\u2212")) {
    miinus = true;
    t.remove_prefix(std::string_view("\u2212").size());
  } else if (!t.empty() && (t.front() == '-' || t.front() == '+')) {
    miinus = t.front() == '-';
    t.remove_prefix(1);
  }
  if (t.empty() || t.size() > 6) throw nav::Exception(virhe);
  int arvo = 0;
  for (const char c : t) {
    if (c < '0' || c > '9') throw nav::Exception(virhe);
    arvo = arvo * 10 + (c - '0');
  }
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
  pohja.vali = p.vali * 60.0;
  pohja.pitoaika = p.pitoaika;
  return pohja;
}

Paattamisarvot Paattamisarvoiksi(const Muodostusasetukset& a) {
  return {static_cast<int>(std::lround(a.kaantoKulma)), static_cast<int>(std::lround(a.kaantoAika)),
          static_cast<int>(std::lround(a.vali / 60)), static_cast<int>(std::lround(a.pitoaika))};
}

}  // namespace instrumentit
