// The graticule of the plotting sheet at a round step chosen for the zoom, its labels in the
// program's position notation, and the scale bar.
#pragma once

#include <string>
#include <vector>

#include "plot/merkatori.h"

namespace plot {

// The steps the graticule chooses from, in minutes: 0,1' … 30', 1° … 30°.
const std::vector<double>& Askeleet();

// The smallest step (minutes) whose lines lie at least `vali` pixels apart, the spacing of
// a minute being `pikselit` pixels; the largest step when none is wide enough.
double Askel(double pikselit, double vali);

// A latitude or longitude given in tenths of a minute, in the program's notation:
// "N60°30,5'". Latitudes take N for 0 and above, S below; longitudes are brought into
// (-180°, 180°] and take E for 0 and above, W below.
std::string LatiTeksti(long long kymmenykset);
std::string LongiTeksti(long long kymmenykset);

struct Viiva {
  double arvo = 0;  // pixel x of a meridian or pixel y of a parallel
  std::string teksti;
};

struct Ruudukko {
  double latiAskel = 0, longiAskel = 0;  // minutes
  std::vector<Viiva> meridiaanit;        // x in pixels, labelled with the longitude
  std::vector<Viiva> leveyspiirit;       // y in pixels, labelled with the latitude
};

// The graticule of what the frame shows; meridians at least `vali` pixels apart, parallels
// at least vali / 2 apart at the centre latitude. Never more than a few hundred lines.
Ruudukko LaskeRuudukko(const Kehys& k, double vali = 90);

struct Mittakaava {
  double mailit = 0;       // the bar's length in nautical miles
  double pikselit = 0;     // and in pixels, at the frame's centre latitude
  std::string teksti;      // "10 M", "0,5 M"
  double lati = 0;         // the latitude at which it holds (the centre's), degrees
  std::string latiTeksti;  // that latitude to the whole minute: "N60°12,0'"
};

// A round length whose bar is about `tavoite` pixels long at the centre latitude.
Mittakaava LaskeMittakaava(const Kehys& k, double tavoite = 100);

}  // namespace plot
