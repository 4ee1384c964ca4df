// Where the plot window opens: beside the main window where the screen has room for it,
// else where it covers the least of the main window; a place the navigator gave it is kept
// while it still lies on a screen. Pixel rectangles of the desktop, y down.
#pragma once

#include <vector>

namespace plot {

struct Suorakaide {
  int x = 0, y = 0, leveys = 0, korkeus = 0;
  int oikea() const { return x + leveys; }  // one past the last column
  int ala() const { return y + korkeus; }   // one past the last row
  bool operator==(const Suorakaide&) const = default;
};

// The area two rectangles share, in square pixels.
long long Yhteinen(const Suorakaide& a, const Suorakaide& b);

// The plot window's frame on the screen's free area `ruutu`, for the main window's frame
// `paaikkuna` and the size `koko` the plot asks for (its width and height at least
// `pienin`'s where it can have them): beside the main window (right, left, below, above:
// the side that gives the largest window, the first of them on a tie), clipped to the side's
// room but never below `pienin`; when no side has that room, the asked size (within the
// screen) where it covers the least of the main window.
Suorakaide IkkunanPaikka(const Suorakaide& ruutu, const Suorakaide& paaikkuna,
                         const Suorakaide& koko, const Suorakaide& pienin, int vali = 8);

// A remembered frame lies on one of the screens now: at least nine tenths of it, its top
// edge (the title bar, by which it is moved) included, on one screen's free area.
bool Ruudulla(const Suorakaide& paikka, const std::vector<Suorakaide>& ruudut);

}  // namespace plot
