// What the plot paints for one frame, in pixels: only what the frame shows, with the route
// simplified where its points lie closer together than the pixels can tell apart. The
// window and the image exports paint this list and compute nothing themselves.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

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
  std::vector<Nimio> nimiot;  // row numbers beside the positions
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
};

// Pixel distances of the simplification.
struct Tiheys {
  double jalki = 0.7;  // ground track points closer to the last one drawn are left out
  double rakenne = 4;  // a leg's construction is drawn when at least this long
  double merkki = 5;   // position marks closer to the last one drawn are left out
  double nimio = 36;   // row labels closer to the last one drawn are left out
  double reuna = 24;   // what lies this far outside the frame is still drawn
};

// The frame's drawing of the route; `korostettu` is the highlighted row (0 or none: -1).
Piirros Piirra(const Reitti& r, const Kehys& k, int korostettu = -1, const Tiheys& t = {});

// Every coordinate of the drawing is finite and within the frame and its margin.
bool Rajoissa(const Piirros& p, const Kehys& k, const Tiheys& t = {});

}  // namespace plot
