/*
 * Turns the live positions from degrees into sheet points, threading one reference longitude
 * through the leg and then the track, and widens the route's area by them for the fit.
 */
#include "plot/elava.h"

#include "plot/reitti.h"

namespace plot {

ElavaLehdella Projisoi(const Reitti& r, const Elava& e) {
  ElavaLehdella l;
  l.halytys = e.halytys;
  if (!r.lahtoOn()) return l;
  const int n = static_cast<int>(r.etapit().size());
  double viite = r.piste(n).x / 60;  // the continuous longitude of the route's end
  if (e.etappi) {
    const double a = Jatka(e.alku.longi, viite);
    // With the route ending at 179 and a start at -179, a becomes 181, and a position at -178 then
    // becomes 182.
    const double b = Jatka(e.paikka.longi, a);
    l.etappi = true;
    l.alku = plot::Projisoi(e.alku.lati, a);
    l.paikka = plot::Projisoi(e.paikka.lati, b);
    viite = b;
  }
  l.satelliitti.reserve(e.satelliitti.size());
  for (const Maapiste& p : e.satelliitti) {
    viite = Jatka(p.longi, viite);
    l.satelliitti.push_back(plot::Projisoi(p.lati, viite));
  }
  return l;
}

Alue SovitusAlue(const Reitti& r, const ElavaLehdella& e) {
  Alue a = r.alue();
  if (e.etappi) {
    a.lisaa(e.alku);
    a.lisaa(e.paikka);
  }
  if (!e.satelliitti.empty()) a.lisaa(e.satelliitti.back());
  return a;
}

}  // namespace plot
