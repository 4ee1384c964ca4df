/*
 * Adds up leg times and turns the offset between an estimated and an observed position into a
 * current's set and rate.
 */
#include "nav/havainto.h"

#include "nav/notation.h"

namespace nav {

float AjatYhteensa(std::span<const float> ajat) {
  Extended summa = 0;
  for (const float a : ajat) summa += a;
  return Store(summa);
}

HavaittuVirta VirtaHavainnosta(float arvioLati, float arvioLongi, float havaittuLati,
                               float havaittuLongi, float aika) {
  HavaittuVirta v;
  v.Pv.MistaLati = arvioLati;
  v.Pv.MistaLongi = arvioLongi;
  v.Pv.MihinLati = havaittuLati;
  v.Pv.MihinLongi = havaittuLongi;
  PistevaliLasku(v.Pv);
  v.Matka = Store(PistevaliMatka(v.Pv.Poikkeama, v.Pv.LatiEro));
  v.Aika = aika;
  v.Nopeus = aika > 0;
  // Returning here leaves VS and VN at their initial 0, although Nopeus may already be true.
  if (v.Paikallaan()) return v;
  v.VS = v.Pv.Paasuunta;
  if (v.Nopeus) v.VN = Store(Divide(v.Matka, aika));
  return v;
}

}  // namespace nav
