/*
 * Places one window beside another and tells whether a stored frame is still usable. IkkunanPaikka
 * first proposes a clipped frame on each of the four sides and keeps the largest; when all are
 * refused, it tries the full-size frame at a grid of positions and keeps the one with the least
 * overlap. Yhteinen measures that overlap, and Ruudulla relies on it too.
 */
#include "plot/ikkunapaikka.h"

#include <algorithm>

namespace plot {

namespace {

int Rajaa(int v, int a, int b) {
  return std::max(a, std::min(v, b));
}

}  // namespace

// Both extents are tested before multiplying, because two negative ones would give a positive
// area.
long long Yhteinen(const Suorakaide& a, const Suorakaide& b) {
  const long long w = std::min(a.oikea(), b.oikea()) - std::max(a.x, b.x);
  const long long h = std::min(a.ala(), b.ala()) - std::max(a.y, b.y);
  return w > 0 && h > 0 ? w * h : 0;
}

Suorakaide IkkunanPaikka(const Suorakaide& ruutu, const Suorakaide& paaikkuna,
                         const Suorakaide& koko, const Suorakaide& pienin, int vali) {
  const Suorakaide& s = ruutu;
  const Suorakaide& m = paaikkuna;
  const int w = std::max(1, std::min(koko.leveys, s.leveys));
  const int h = std::max(1, std::min(koko.korkeus, s.korkeus));
  // The minimum is lowered to the size itself, so a small screen does not rule out every side.
  const int pw = std::min(pienin.leveys, w), ph = std::min(pienin.korkeus, h);

  // Beside: the room on each side, the window clipped to it.
  Suorakaide paras;
  long long parasAla = 0;
  auto ehdota = [&](Suorakaide e) {
    if (e.leveys < pw || e.korkeus < ph) return;
    const long long a = static_cast<long long>(e.leveys) * e.korkeus;
    if (a > parasAla) {
      paras = e;
      parasAla = a;
    }
  };
  const int ylaY = Rajaa(m.y, s.y, s.ala() - h);
  const int vasenX = Rajaa(m.x, s.x, s.oikea() - w);
  {
    // With the screen ending at 1920, the main window at 1092 and a gap of 8, the room is 820: a
    // width of 900 is cut to 820, one of 600 stays.
    const int tila = s.oikea() - (m.oikea() + vali);
    const int ew = std::min(w, tila);
    ehdota({m.oikea() + vali, ylaY, ew, h});
  }
  {
    const int tila = (m.x - vali) - s.x;
    const int ew = std::min(w, tila);
    ehdota({m.x - vali - ew, ylaY, ew, h});
  }
  {
    const int tila = s.ala() - (m.ala() + vali);
    const int eh = std::min(h, tila);
    ehdota({vasenX, m.ala() + vali, w, eh});
  }
  {
    const int tila = (m.y - vali) - s.y;
    const int eh = std::min(h, tila);
    ehdota({vasenX, m.y - vali - eh, w, eh});
  }
  if (parasAla > 0) return paras;

  // No side has room: the whole size where it covers the least, trying the window pushed
  // against each side of the main window and into each corner of the screen.
  const int xs[] = {Rajaa(m.oikea() + vali, s.x, s.oikea() - w),
                    Rajaa(m.x - vali - w, s.x, s.oikea() - w), vasenX, s.oikea() - w, s.x};
  const int ys[] = {ylaY, Rajaa(m.ala() + vali, s.y, s.ala() - h),
                    Rajaa(m.y - vali - h, s.y, s.ala() - h), s.ala() - h, s.y};
  Suorakaide vahin{xs[0], ys[0], w, h};
  long long vahinAla = Yhteinen(vahin, m);
  for (int x : xs) {
    for (int y : ys) {
      const Suorakaide e{x, y, w, h};
      const long long a = Yhteinen(e, m);
      // Strictly less, so among equals the earliest candidate stays.
      if (a < vahinAla) {
        vahin = e;
        vahinAla = a;
      }
    }
  }
  return vahin;
}

bool Ruudulla(const Suorakaide& paikka, const std::vector<Suorakaide>& ruudut) {
  if (paikka.leveys <= 0 || paikka.korkeus <= 0) return false;
  const long long ala = static_cast<long long>(paikka.leveys) * paikka.korkeus;
  for (const Suorakaide& r : ruudut) {
    const bool ylareuna = paikka.y >= r.y && paikka.y < r.ala() &&
                          std::min(paikka.oikea(), r.oikea()) - std::max(paikka.x, r.x) > 0;
    // Tenths in whole numbers: an 800 × 600 frame has 480000 pixels and needs 432000 of them here.
    if (ylareuna && Yhteinen(paikka, r) * 10 >= ala * 9) return true;
  }
  return false;
}

}  // namespace plot
