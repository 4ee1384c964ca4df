/*
 * Finds the last row with a latitude and asks the calculation run where a leg typed below it would
 * start. The running leg is stepped from there, in place, in one Etappi. Its position is preset to
 * the start, so with no heading or distance the start is returned.
 */
#include "instrumentit/elavapaikka.h"

#include "nav/errors.h"
#include "nav/real.h"
#include "nav/sailing.h"
#include "sheet/sheet.h"
#include "sheet/taulukko.h"
#include "sheet/view.h"

namespace instrumentit {

std::optional<Elavapaikka> LaskeElavaPaikka(const sheet::Laskenta& laskenta,
                                            const Etapinmuodostaja::Kulku& k,
                                            const Kasiarvot& kasi) {
  const sheet::View& v = laskenta.view();
  int rivi = v.rowCount() - 1;
  while (rivi >= 0 && v.cell(sheet::kLati, rivi).empty()) --rivi;
  if (rivi < 0) return std::nullopt;
  Elavapaikka p;
  p.rivi = rivi;
  // The next leg starts where the calculation run would lay it off: the row's fix when
  // the reckoning continues from it.
  p.alkuLati = laskenta.AlkuLati(rivi + 1);
  p.alkuLongi = laskenta.AlkuLongi(rivi + 1);
  nav::Etappi e;
  e.PaikkaLati = e.EdellinenLati = p.alkuLati;
  e.PaikkaLongi = p.alkuLongi;
  if (k.tosisuunta && k.matka > 0) {
    e.TSRad = nav::Store(nav::Divide(*k.tosisuunta + kasi.sorto, nav::kDegreeDivisor));
    e.Matka = static_cast<float>(k.matka);
    e.VSRad = nav::Store(nav::Divide(kasi.virranSuunta, nav::kDegreeDivisor));
    // Tenths of a knot and seconds become miles of drift: 15 over 1200 s gives 1.5 * 1200 / 3600 =
    // 0.5 M.
    e.VM = static_cast<float>(kasi.virranNopeus / 10.0 * k.aika / 3600);
    try {
      nav::EtappiLasku(e);
    } catch (const nav::Exception&) {
      return std::nullopt;
    }
    p.etappi = true;
  }
  p.lati = e.PaikkaLati;
  p.longi = e.PaikkaLongi;
  return p;
}

}  // namespace instrumentit
