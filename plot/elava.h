// What the instruments add to the plot while a source runs: the running leg from its start
// to the live dead-reckoning position, and the satellite track with its latest position.
// Given in degrees as the instruments' library works them out; projected here onto the
// sheet with the longitudes continuing the route's, so across the 180° meridian the leg and
// the track go on east or west of the route's last point, never round the world. Near the
// poles the projection's clamp holds (merkatori.h).
#pragma once

#include <string>
#include <vector>

#include "plot/merkatori.h"

namespace plot {

class Reitti;

struct Maapiste {
  double lati = 0, longi = 0;  // degrees, north and east positive
};

struct Elava {
  // The live position is known (a position has been calculated): the running leg from
  // `alku` (the last calculated position, or the fix the reckoning continues from) to
  // `paikka`; the two are one when no leg runs.
  bool etappi = false;
  Maapiste alku, paikka;
  std::vector<Maapiste> satelliitti;  // the satellite track, oldest first
  // An alarm of the watch, written in a banner; the latest satellite position is marked.
  // Empty: none.
  std::string halytys;
  bool tyhja() const { return !etappi && satelliitti.empty() && halytys.empty(); }
};

// The live things on the sheet, projected.
struct ElavaLehdella {
  bool etappi = false;
  Piste alku, paikka;
  std::vector<Piste> satelliitti;
  std::string halytys;
};

// Projected with continuous longitudes: the leg's start continues the route's last point
// (or the departure), its end the start; the track's first point continues the live
// position (or the route's last point), each next point the one before. Nothing without a
// departure.
ElavaLehdella Projisoi(const Reitti& r, const Elava& e);

// What the fit frames with the instruments: the route's points, the running leg's start and
// end, and the latest satellite position.
Alue SovitusAlue(const Reitti& r, const ElavaLehdella& e);

}  // namespace plot
