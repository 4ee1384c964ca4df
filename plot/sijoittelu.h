// Where the plot's texts go. The graticule's labels sit whole in margin bands outside the
// drawing area (longitudes along the top, latitudes along the left), the scale bar and the
// clamp note in the bottom band. Inside the drawing area the row numbers, the fixes' labels
// and the overall course's label are placed so that no two overlap, none covers a mark or
// the end of a line, and each number lies nearer its own position than any other. The
// departure, the last position and every fix are always labelled; where the positions lie
// too close for every row number, the numbers are thinned evenly: every second, fifth,
// tenth… row, the first and the last kept.
#pragma once

#include <string>
#include <vector>

#include "plot/merkatori.h"
#include "plot/piirros.h"

namespace plot {

// The margin bands of the frame (Kehys::reunat), in pixels: the top band holds a line of
// longitudes, the left band the widest latitude, the bottom band the scale bar's line and,
// with the clamp note, a second line.
struct Kaistat {
  double vasen = 0, yla = 0, oikea = 0, ala = 0;
};
Kaistat LaskeKaistat(const Mitat& m, bool huomautus);
void AsetaKaistat(Kehys& k, const Mitat& m, bool huomautus);

// The note written below the scale when positions lie beyond the projection's limit.
inline constexpr const char* kRajausHuomautus = "Napojen läheltä kuva on rajattu leveydelle 85°.";

// What is labelled in the drawing area besides the drawing's own fixes and overall line.
struct Nimettavat {
  std::vector<Nimio> rivit;  // positions in the drawing area by row (0 the departure)
  int viimeinen = -1;        // the last position's row: always labelled with the departure
  std::string huomautus;     // the clamp note, or empty
  std::string halytys;       // the watch's alarm, a banner at the top, or empty
};

// Fills p.tekstit, p.nimiot, p.mittaviiva and p.harvennus for the frame `k` (its drawing
// area and bands) from the drawing's marks and lines, in the measures `m`.
void Sijoittele(Piirros& p, const Kehys& k, const Mitat& m, const Nimettavat& n);

// The panel's line on thinned row numbers (`viimeinen` the route's last row, `numeroimatta`
// the positions in view without a number); empty when every position in view is numbered.
std::string HarvennusTeksti(int harvennus, int viimeinen, int numeroimatta);

}  // namespace plot
