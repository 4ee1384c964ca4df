// The satellite track: the valid positions the satellite receiver gave (RMC, GGA, GNS, GLL),
// kept in bounded memory for the route plot and the watch that compares them with the
// reckoning.
//
// A position is kept when it lies at least `matka` from the last one kept or `aika` has
// passed since it; the latest position received is always the track's last point, and the
// first one received stays its first. When `enintaan` points are kept, every second one is
// let go (the first and the last stay) and from then on the steps are twice as long, so the
// points stay evenly spread over the whole run, however long, in at most `enintaan` points.
//
// Times: seconds on the receive clock (any origin; a time earlier than the last one counts
// as the last one). Latitudes and longitudes in decimal degrees, north and east positive,
// latitudes in [-90, 90], longitudes in [-180, 180] as received; distances in nautical
// miles on the sphere by mid-latitude sailing, the difference of longitude taken the
// shorter way (across the 180° meridian too). Near the poles a step east-west is short.
// A latitude or longitude out of range, or not finite, is not a position: nothing is kept.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "instrumentit/nmea.h"

namespace instrumentit {

struct Satelliittipaikka {
  double aika = 0;   // receive clock (s)
  double lati = 0;   // degrees, north positive
  double longi = 0;  // degrees, east positive
};

struct Jalkiasetukset {
  double matka = 0.01;          // M
  double aika = 10;             // s
  std::size_t enintaan = 8192;  // points; at least 4
};

class Satelliittijalki {
 public:
  explicit Satelliittijalki(Jalkiasetukset asetukset = {});

  // A position received at t; false (nothing kept) when it is not a position.
  bool Lisaa(double t, double lati, double longi);
  // The sentence's position, when it gives one (a valid RMC, GGA, GNS or GLL).
  bool Lisaa(double t, const Sentence& s);
  void Tyhjenna();

  // Oldest first; the last one the latest received.
  const std::vector<Satelliittipaikka>& pisteet() const { return pisteet_; }
  std::optional<Satelliittipaikka> viimeisin() const {
    if (pisteet_.empty()) return std::nullopt;
    return pisteet_.back();
  }
  // Positions received in all, and how many times the steps have doubled.
  std::size_t vastaanotetut() const { return vastaanotetut_; }
  int harvennukset() const { return harvennukset_; }
  // Bytes the track takes (its storage reserved at the start: enintaan + 1 points).
  std::size_t tavut() const {
    return sizeof(*this) + pisteet_.capacity() * sizeof(Satelliittipaikka);
  }

 private:
  void Harvenna();

  Jalkiasetukset as_;
  std::vector<Satelliittipaikka> pisteet_;
  bool viimeinenKesken_ = false;  // the last point is the latest, not (yet) one kept
  double matka_, aika_;           // the steps now
  std::size_t vastaanotetut_ = 0;
  int harvennukset_ = 0;
};

// The distance (M) between two positions by mid-latitude sailing, the shorter way round.
double Satelliittimatka(double lati1, double longi1, double lati2, double longi2);

}  // namespace instrumentit
