// The plotting sheet's geometry: the Mercator projection in the plot's own units, the
// longitudes kept continuous across the 180° meridian, and the frame that maps the sheet
// onto the pixels of a window or an image (zoom, pan, fit).
//
// Plot units are minutes of longitude at the equator: x is the continuous longitude times
// 60, y the meridional parts in the same minutes, north up. One nautical mile at latitude φ
// is 1/cos φ units in either direction. The projection is clamped at ±85° of latitude:
// positions beyond it are drawn on the limit, and the plot says so.
#pragma once

#include <cstddef>

namespace plot {

inline constexpr double kRajaLati = 85.0;  // degrees, the projection's limit
inline constexpr double kPi = 3.14159265358979323846;

struct Piste {
  double x = 0, y = 0;
};

struct Alue {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // x0 <= x1, y0 <= y1 when not empty
  bool tyhja = true;
  void lisaa(Piste p);
};

// A rectangle in pixels, y down: a text's box, a mark's extent, the drawing area.
struct Laatikko {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  double leveys() const { return x1 - x0; }
  double korkeus() const { return y1 - y0; }
  // The interiors overlap (boxes that only touch do not).
  bool leikkaa(const Laatikko& b) const { return x0 < b.x1 && b.x0 < x1 && y0 < b.y1 && b.y0 < y1; }
  bool sisaltaa(const Laatikko& b) const {
    return b.x0 >= x0 && b.x1 <= x1 && b.y0 >= y0 && b.y1 <= y1;
  }
  bool sisaltaa(Piste p) const { return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1; }
};

// The latitude clamped to the projection's limit (a NaN counts as 0).
double Rajattu(double lati);
bool RajanYli(double lati);

// Meridional parts of a latitude (clamped), in plot units, and back.
double MercatorY(double lati);
double LatiY(double y);

// The longitude moved by whole turns to lie within 180° of `edellinen` (the shorter way;
// exactly 180° away goes east). A non-finite longitude gives `edellinen`.
double Jatka(double longi, double edellinen);

// A continuous longitude brought back to (-180, 180].
double Normaali(double longi);

// A position (latitude, continuous longitude, degrees) on the sheet.
Piste Projisoi(double lati, double longi);

// How the sheet lies in a window of leveys × korkeus pixels: the sheet point at the centre
// of the drawing area and the scale in pixels per plot unit. The drawing area is the window
// less its margin bands (none unless set), where the graticule's labels and the scale bar
// are written.
class Kehys {
 public:
  static constexpr double kPieninSkaala = 1e-3;  // the whole world in a few pixels
  static constexpr double kSuurinSkaala = 5e3;   // a few metres a pixel

  Kehys() = default;
  Kehys(double leveys, double korkeus) { koko(leveys, korkeus); }

  void koko(double leveys, double korkeus);
  double leveys() const { return w_; }
  double korkeus() const { return h_; }
  Piste keskus() const { return c_; }
  double skaala() const { return s_; }
  void aseta(Piste keskus, double skaala);
  // The margin bands in pixels; each is kept below half the window. The sheet point at the
  // drawing area's centre stays.
  void reunat(double vasen, double yla, double oikea, double ala);
  // The drawing area in pixels.
  Laatikko piirtoalue() const;

  Piste kuvaan(Piste p) const {  // sheet -> pixels
    return {kx_ + (p.x - c_.x) * s_, ky_ - (p.y - c_.y) * s_};
  }
  Piste lehdelle(Piste px) const {  // pixels -> sheet
    return {c_.x + (px.x - kx_) / s_, c_.y - (px.y - ky_) / s_};
  }
  // The part of the sheet the drawing area shows.
  Alue nakyva() const;

  // Frames the area with a margin of `reuna` of the drawing area on every side; an area without
  // extent (one point, or nothing: then the sheet's origin) is framed at a default scale
  // of about ten miles across.
  void sovita(const Alue& alue, double reuna = 0.08);
  // Zooms by `kerroin` keeping the sheet point under the pixel `kohta` in place.
  void zoomaa(double kerroin, Piste kohta);
  // Moves the sheet by the given pixels (a drag to the right moves it right).
  void siirra(double dx, double dy);

 private:
  void keskita();

  double w_ = 1, h_ = 1;
  double vasen_ = 0, yla_ = 0, oikea_ = 0, ala_ = 0;  // the bands as asked
  double kx_ = 0.5, ky_ = 0.5;                        // the drawing area's centre, pixels
  Piste c_{};
  double s_ = 1;
};

// Clips the segment a-b to the rectangle [x0, x1] × [y0, y1]; false when nothing is left.
bool Leikkaa(Piste& a, Piste& b, double x0, double y0, double x1, double y1);

}  // namespace plot
