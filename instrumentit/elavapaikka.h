// The live dead-reckoning position: where the ship is now by the reckoning, worked out in one
// place for the live panel and the route plot, so that the two never disagree.
//
// From the last calculated row (the last row of the table with a position), or from that
// row's fix when the reckoning continues from it, the running leg is laid off as the
// calculation run lays off a typed leg: its distance along its mean true heading with the
// navigator's leeway, and the navigator's current over its time. Latitudes and longitudes
// in decimal degrees as the sheet keeps them (float, north and east positive, longitudes
// in [-180, 180]: across the 180° meridian the position is given on the other side, as the
// table writes it); near the poles whatever the sheet's leg step gives.
#pragma once

#include <optional>

#include "instrumentit/etapinmuodostus.h"

namespace sheet {
class Laskenta;
}

namespace instrumentit {

struct Elavapaikka {
  int rivi = 0;                       // the last calculated row (0 the departure)
  float alkuLati = 0, alkuLongi = 0;  // where the running leg starts
  float lati = 0, longi = 0;          // the live position
  bool etappi = false;                // a leg runs (heading and distance): it was laid off
};

// Nothing before a position has been calculated, or when the leg step fails (a position the
// sheet cannot step from).
std::optional<Elavapaikka> LaskeElavaPaikka(const sheet::Laskenta& laskenta,
                                            const Etapinmuodostaja::Kulku& kulku,
                                            const Kasiarvot& kasiarvot);

}  // namespace instrumentit
