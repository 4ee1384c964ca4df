/*
 * Turns latitudes and longitudes into sheet points, and sheet points into pixels and back. Kehys
 * keeps a sheet point and a scale, together with the pixel centre they are anchored to; keskita
 * must run after each change of the window size or the bands, or the two mappings would use an old
 * centre. Zooming, panning and fitting change only the sheet point and the scale.
 */
#include "plot/merkatori.h"

#include <algorithm>
#include <cmath>

namespace plot {

namespace {

constexpr double kAsteRad = kPi / 180;
constexpr double kYksikotRad = 10800 / kPi;  // plot units (minutes) per radian

double Rajaa(double x, double a, double b) {
  return x < a ? a : x > b ? b : x;
}

}  // namespace

// The first point sets both corners; otherwise the default origin would count as part of the area.
void Alue::lisaa(Piste p) {
  if (tyhja) {
    x0 = x1 = p.x;
    y0 = y1 = p.y;
    tyhja = false;
    return;
  }
  x0 = std::min(x0, p.x);
  x1 = std::max(x1, p.x);
  y0 = std::min(y0, p.y);
  y1 = std::max(y1, p.y);
}

double Rajattu(double lati) {
  // A NaN fails both comparisons in Rajaa and would pass through unclamped.
  if (std::isnan(lati)) return 0;
  return Rajaa(lati, -kRajaLati, kRajaLati);
}

bool RajanYli(double lati) {
  return std::fabs(lati) > kRajaLati;
}

double MercatorY(double lati) {
  // The clamp keeps the tangent finite. At 45° this is asinh(1) = 0.8814 radians, about 3030
  // units.
  return std::asinh(std::tan(Rajattu(lati) * kAsteRad)) * kYksikotRad;
}

double LatiY(double y) {
  return std::atan(std::sinh(y / kYksikotRad)) / kAsteRad;
}

double Jatka(double longi, double edellinen) {
  if (!std::isfinite(longi)) return edellinen;
  // After 179, a longitude of -179 differs by -358, which the remainder turns into 2, so the
  // result is 181.
  double d = std::remainder(longi - edellinen, 360.0);  // [-180, 180]
  if (d == -180) d = 180;
  return edellinen + d;
}

double Normaali(double longi) {
  if (!std::isfinite(longi)) return 0;
  double d = std::remainder(longi, 360.0);
  if (d == -180) d = 180;
  return d;
}

Piste Projisoi(double lati, double longi) {
  return {longi * 60, MercatorY(lati)};
}

void Kehys::koko(double leveys, double korkeus) {
  w_ = std::max(1.0, leveys);
  h_ = std::max(1.0, korkeus);
  keskita();
}

void Kehys::reunat(double vasen, double yla, double oikea, double ala) {
  auto ok = [](double v) { return std::isfinite(v) && v > 0 ? v : 0.0; };
  vasen_ = ok(vasen);
  yla_ = ok(yla);
  oikea_ = ok(oikea);
  ala_ = ok(ala);
  keskita();
}

// The bands stay stored as asked and are cut only here, so enlarging the window brings them back
// to full width.
Laatikko Kehys::piirtoalue() const {
  // Each band keeps below half the window, so the area never turns inside out.
  const double v = std::min(vasen_, w_ * 0.45), o = std::min(oikea_, w_ * 0.45);
  const double y = std::min(yla_, h_ * 0.45), a = std::min(ala_, h_ * 0.45);
  return {v, y, w_ - o, h_ - a};
}

void Kehys::keskita() {
  const Laatikko a = piirtoalue();
  kx_ = (a.x0 + a.x1) / 2;
  ky_ = (a.y0 + a.y1) / 2;
}

void Kehys::aseta(Piste keskus, double skaala) {
  if (std::isfinite(keskus.x) && std::isfinite(keskus.y)) c_ = keskus;
  if (std::isfinite(skaala)) s_ = Rajaa(skaala, kPieninSkaala, kSuurinSkaala);
}

Alue Kehys::nakyva() const {
  const Laatikko p = piirtoalue();
  // Pixels run down and the sheet runs up, so the bottom left pixel gives the lowest sheet corner.
  const Piste a = lehdelle({p.x0, p.y1});
  const Piste b = lehdelle({p.x1, p.y0});
  Alue r;
  r.lisaa(a);
  r.lisaa(b);
  return r;
}

void Kehys::sovita(const Alue& alue, double reuna) {
  Piste c{};
  double dx = 0, dy = 0;
  if (!alue.tyhja) {
    c = {(alue.x0 + alue.x1) / 2, (alue.y0 + alue.y1) / 2};
    dx = alue.x1 - alue.x0;
    dy = alue.y1 - alue.y0;
  }
  // About ten miles across at the area's latitude when it has no extent of its own.
  const double mailit = 10 / std::max(1e-9, std::cos(LatiY(c.y) * kAsteRad));
  // Written as a negation so that a NaN extent also takes the default.
  if (!(dx > 1e-9 || dy > 1e-9)) dx = dy = mailit;
  const double kaytto = std::max(0.05, 1 - 2 * reuna);
  const Laatikko p = piirtoalue();
  // The tighter direction decides: 600 × 400 pixels at a margin of 0.08 leave 504 × 336, and an
  // area of 100 × 50 units gets min(5.04, 6.72) = 5.04.
  const double s = std::min(p.leveys() * kaytto / std::max(dx, 1e-12),
                            p.korkeus() * kaytto / std::max(dy, 1e-12));
  c_ = c;
  s_ = Rajaa(s, kPieninSkaala, kSuurinSkaala);
}

void Kehys::zoomaa(double kerroin, Piste kohta) {
  if (!(kerroin > 0) || !std::isfinite(kerroin)) return;
  const Piste ennen = lehdelle(kohta);
  s_ = Rajaa(s_ * kerroin, kPieninSkaala, kSuurinSkaala);
  const Piste jalkeen = lehdelle(kohta);
  // The shift is measured after the scale is clamped, so at a zoom limit the sheet does not creep.
  c_.x += ennen.x - jalkeen.x;
  c_.y += ennen.y - jalkeen.y;
}

void Kehys::siirra(double dx, double dy) {
  if (!std::isfinite(dx) || !std::isfinite(dy)) return;
  c_.x -= dx / s_;
  c_.y += dy / s_;
}

// The visible part is kept as the range t0 to t1 along a-b, narrowed by one edge at a time. When
// nothing is left, a and b are unchanged.
bool Leikkaa(Piste& a, Piste& b, double x0, double y0, double x1, double y1) {
  // Liang-Barsky.
  const double dx = b.x - a.x, dy = b.y - a.y;
  double t0 = 0, t1 = 1;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {a.x - x0, x1 - a.x, a.y - y0, y1 - a.y};
  for (int i = 0; i < 4; ++i) {
    // Parallel to this edge: the segment is either wholly outside it or not limited by it.
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0) {
      if (t > t1) return false;
      if (t > t0) t0 = t;
    } else {
      if (t < t0) return false;
      if (t < t1) t1 = t;
    }
  }
  const Piste alku = a;
  // An end that was not cut is left untouched to the last bit; Piirra compares coordinates exactly
  // to learn which ends were clipped.
  if (t1 < 1) b = {alku.x + t1 * dx, alku.y + t1 * dy};
  if (t0 > 0) a = {alku.x + t0 * dx, alku.y + t0 * dy};
  return true;
}

}  // namespace plot
