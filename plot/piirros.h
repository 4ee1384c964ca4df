// What the plot paints for one frame, in pixels: only what the frame shows, with the route
// simplified where its points lie closer together than the pixels can tell apart. The
// window and the image exports paint this list and compute nothing themselves.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "plot/elava.h"
#include "plot/merkatori.h"
#include "plot/reitti.h"
#include "plot/ruudukko.h"

namespace plot {

struct Jana {
  Piste a, b;
};

struct Nimio {
  Piste p;
  int rivi = 0;
};

// How big the plot's texts are. The library measures no fonts: the window gives its font's
// measures (a text's width, the font's ascent and descent, in pixels). Without a width
// function every character is `merkki` pixels wide.
struct Mitat {
  std::function<double(const std::string&)> leveys;
  double nousu = 11, lasku = 3, merkki = 7;
  double pituus(const std::string& teksti) const;
  double korkeus() const { return nousu + lasku; }
};

// The marks' extents as painted, in pixels from their point.
inline constexpr double kPaikkaSade = 6;    // the estimated position's triangle
inline constexpr double kKehaSade = 6;      // the circle of the departure and of a fix
inline constexpr double kMerkkiSade = 2.5;  // the dead-reckoning dot
inline constexpr double kPaaSade = 2;       // the end of a line
inline constexpr double kElavaSade = 6;     // the live position's half circle
inline constexpr double kHalytysSade = 10;  // the ring round the latest satellite position

enum class Laji : std::uint8_t {
  Rivi,         // a row number beside its position (0 the departure)
  Havainto,     // a fix's label, "H" and its row
  Paalinja,     // the overall course line's label
  Mittakaava,   // the scale bar's text, in the bottom band
  Huomautus,    // the clamp note near the poles, in the bottom band
  Meridiaani,   // a meridian's longitude, in the top band
  Leveyspiiri,  // a parallel's latitude, in the left band
  Halytys,      // the watch's alarm, a banner at the top of the drawing area
};

// A placed text: painted from the left end of its box, on the baseline `lasku` above the
// box's bottom.
struct Teksti {
  std::string teksti;
  Laatikko laatikko;
  Laji laji = Laji::Rivi;
  int rivi = -1;  // row numbers and fixes
};

struct Piirros {
  Ruudukko ruudukko;
  Mittakaava mittakaava;
  // The ground track, bold: polylines, part i from osat[i] to osat[i + 1] (or the end).
  std::vector<Piste> maajalki;
  std::vector<std::size_t> osat;
  std::vector<Jana> vesi;     // water tracks, from a leg's start to its mark
  std::vector<Jana> virta;    // current vectors, from the mark to the position
  std::vector<Piste> merkit;  // dead-reckoning marks
  std::vector<Piste> paikat;  // estimated positions (the table's)
  std::vector<Nimio> nimiot;  // the positions whose row number is written
  bool lahtoNakyy = false;    // the departure's fix symbol
  Piste lahto;
  // Fixes: the fix symbol (a circle with a dot) with its row, and the line from the
  // estimated position to the fix, which is the current found over the time run (drawn as
  // a vector with an arrowhead at the fix).
  std::vector<Nimio> havainnot;
  std::vector<Jana> havaintoVirrat;
  // Thin lines from a row's estimated position to its fix when the reckoning continues from
  // the fix (the next leg starts there).
  std::vector<Jana> jatkot;
  bool paalinjaNakyy = false;  // after finishing: the overall course line and its label
  Jana paalinja;
  std::string paaTeksti;
  std::vector<Jana> korostus;   // the highlighted leg's lines
  bool korostusPaikka = false;  // the highlighted row's position, when in the frame
  Piste korostettu;
  // Where the texts go (sijoittelu.h): every text with its box, the scale bar in the bottom
  // band, and the drawing area the route is clipped to.
  std::vector<Teksti> tekstit;
  Jana mittaviiva;
  bool mittaviivaNakyy = false;
  Laatikko piirtoalue;
  // Row numbers written: every row (1) or every harvennus:th, the departure and the last
  // position always.
  int harvennus = 1;
  int numeroimatta = 0;  // positions in the drawing area without a number

  // From the instruments (nothing without them): the running leg, dashed, from its start
  // to the live dead-reckoning position and that position's symbol (a half circle over a
  // dot); the satellite track, polylines as the ground track's parts; its latest position,
  // ringed while the watch raises an alarm (written in the banner, Laji::Halytys).
  bool elavaEtappiNakyy = false;
  Jana elavaEtappi;
  bool elavaNakyy = false;
  Piste elava;
  std::vector<Piste> satelliitti;
  std::vector<std::size_t> satelliittiOsat;
  bool satelliittiViimeNakyy = false;
  Piste satelliittiViime;
  bool halytys = false;
};

// Pixel distances of the simplification.
struct Tiheys {
  double jalki = 0.7;  // ground track points closer to the last one drawn are left out
  double rakenne = 4;  // a leg's construction is drawn when at least this long
  double merkki = 5;   // position marks closer to the last one drawn are left out
  double reuna = 24;   // what lies this far outside the frame is still drawn
};

// The frame's drawing of the route with its texts placed (sijoittelu.h) in the measures
// `m`; `korostettu` is the highlighted row (0 or none: -1).
// `elava`: what the instruments add, projected (elava.h), or nothing.
Piirros Piirra(const Reitti& r, const Kehys& k, int korostettu = -1, const Tiheys& t = {},
               const Mitat& m = {}, const ElavaLehdella* elava = nullptr);

// Every coordinate of the drawing is finite and within the frame and its margin.
bool Rajoissa(const Piirros& p, const Kehys& k, const Tiheys& t = {});

}  // namespace plot
