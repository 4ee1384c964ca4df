/*
 * Builds the spoken sentence from the view as the finished command left it, so the last table row
 * is already the newest leg, and nothing is kept between calls.
 */
#include "sheet/ilmoitus.h"

#include "sheet/taulukko.h"

namespace sheet {

namespace {

std::string Paikka(const View& v, int rivi) {
  return v.cell(kLati, rivi) + " " + v.cell(kLongi, rivi);
}

}  // namespace

std::string Ilmoitus(Ilmoitettava mika, const View& v, const std::string& tila) {
  // Row 0 is the departure, so the last row's index is also the number of legs: four rows give 3.
  const int viimeinen = v.rowCount() - 1;
  switch (mika) {
    case Ilmoitettava::Lahto:
      return "Lähtöpaikka hyväksytty: " + Paikka(v, 0);
    case Ilmoitettava::Etappi:
      return "Etappi " + std::to_string(viimeinen) + " hyväksytty, nopeus " +
             v.text(Field::Nopeusruutu) + " solmua";
    case Ilmoitettava::Laske:
      if (viimeinen < 1) return "Laskettu: lähtöpaikka " + Paikka(v, 0);
      return "Laskettu: etapin " + std::to_string(viimeinen) + " loppupaikka " +
             Paikka(v, viimeinen);
    case Ilmoitettava::Peru:
      return "Peruttu: etappeja jäljellä " + std::to_string(viimeinen);
    case Ilmoitettava::Lopeta:
      return tila;
  }
  return {};
}

}  // namespace sheet
