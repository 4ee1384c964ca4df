/*
 * Turns the frame's visible area into graticule lines and a scale bar, both in pixels with
 * finished label texts. The step is first chosen in minutes from the zoom, then made a whole
 * number of tenths of a minute, so that line positions and labels come from the same integers and
 * no rounding error builds up across the sheet. The frame is only read, and nothing is kept
 * between calls.
 */
#include "plot/ruudukko.h"

#include <cmath>
#include <cstdlib>

#include "nav/numtext.h"

namespace plot {

namespace {

constexpr double kAsteRad = kPi / 180;
constexpr int kEnintaan = 400;  // lines of either kind

// The sign is dropped here, so the caller picks the letter. Splitting whole tenths means the
// minutes can't round up to 60: 36305 gives 60 degrees and 30.5 minutes.
std::string Teksti(const char* kirjain, long long kymmenykset) {
  const long long a = std::llabs(kymmenykset);
  std::string s(kirjain);
  s += nav::LukuTeksti(static_cast<nav::Extended>(a / 600), 3, 0);
  s += "\xC2\xB0";
  s += nav::LukuTeksti(static_cast<nav::Extended>(a % 600) / 10, 3, 1);
  s += '\'';
  return s;
}

}  // namespace

const std::vector<double>& Askeleet() {
  static const std::vector<double> a{0.1, 0.2, 0.5, 1,   2,   5,   10,  20,
                                     30,  60,  120, 300, 600, 900, 1800};
  return a;
}

double Askel(double pikselit, double vali) {
  for (double a : Askeleet())
    if (a * pikselit >= vali) return a;
  return Askeleet().back();
}

std::string LatiTeksti(long long kymmenykset) {
  return Teksti(kymmenykset >= 0 ? "N" : "S", kymmenykset);
}

std::string LongiTeksti(long long kymmenykset) {
  // Into (-180°, 180°]: 108000 tenths of a minute are 180°.
  long long k = kymmenykset % 216000;
  // The remainder keeps its sign, so both ends need folding: 108600 becomes -107400, W179°, and
  // -108000 becomes E180°.
  if (k > 108000) k -= 216000;
  if (k <= -108000) k += 216000;
  return Teksti(k >= 0 ? "E" : "W", k);
}

Ruudukko LaskeRuudukko(const Kehys& k, double vali) {
  Ruudukko r;
  const Alue a = k.nakyva();
  const double s = k.skaala();
  // Meridians: a minute of longitude is one unit.
  r.longiAskel = Askel(s, vali);
  while ((a.x1 - a.x0) / r.longiAskel > kEnintaan) r.longiAskel *= 2;
  // Parallels: a minute of latitude is 1/cos φ units at the centre latitude.
  const double latiC = LatiY(k.keskus().y);
  r.latiAskel = Askel(s / std::cos(latiC * kAsteRad), vali / 2);
  const double lati0 = Rajattu(LatiY(a.y0)), lati1 = Rajattu(LatiY(a.y1));
  while ((lati1 - lati0) * 60 / r.latiAskel > kEnintaan) r.latiAskel *= 2;

  // The smallest step gives 1 and doubling keeps steps whole, so the divisions below never meet
  // zero.
  const long long askelX = std::llround(r.longiAskel * 10);
  const long long askelY = std::llround(r.latiAskel * 10);
  // In tenths of a minute.
  const double alkuX = std::ceil(a.x0 * 10 / static_cast<double>(askelX));
  const double loppuX = std::floor(a.x1 * 10 / static_cast<double>(askelX));
  for (double i = alkuX; i <= loppuX; ++i) {
    const long long t = static_cast<long long>(i) * askelX;
    const double x = static_cast<double>(t) / 10;
    r.meridiaanit.push_back({k.kuvaan({x, 0}).x, LongiTeksti(t)});
  }
  // Rounding inwards keeps to multiples inside the view: from 59.99° with a 30' step, 35994 / 300
  // rounds up to 120, which is N60°.
  const double alkuY = std::ceil(lati0 * 600 / static_cast<double>(askelY));
  const double loppuY = std::floor(lati1 * 600 / static_cast<double>(askelY));
  for (double i = alkuY; i <= loppuY; ++i) {
    const long long t = static_cast<long long>(i) * askelY;
    const double lati = static_cast<double>(t) / 600;
    r.leveyspiirit.push_back({k.kuvaan({0, MercatorY(lati)}).y, LatiTeksti(t)});
  }
  return r;
}

Mittakaava LaskeMittakaava(const Kehys& k, double tavoite) {
  Mittakaava m;
  const double latiC = LatiY(k.keskus().y);
  const double mailiPx = k.skaala() / std::cos(latiC * kAsteRad);  // pixels per mile
  static const double kPituudet[] = {0.01, 0.02, 0.05, 0.1, 0.2, 0.5, 1,    2,    5,
                                     10,   20,   50,   100, 200, 500, 1000, 2000, 5000};
  m.mailit = kPituudet[0];
  // The lengths ascend, so the last that fits wins: at 12 pixels a mile and a target of 100, 10
  // miles (120 pixels) fits under 150 and 20 doesn't. If none fits, the shortest stays.
  for (double p : kPituudet)
    if (p * mailiPx <= tavoite * 1.5) m.mailit = p;
  m.pikselit = m.mailit * mailiPx;
  const int desimaalit = m.mailit >= 1 ? 0 : m.mailit >= 0.1 ? 1 : 2;
  m.teksti = nav::LukuTeksti(static_cast<nav::Extended>(m.mailit), 6, desimaalit) + " M";
  m.lati = Rajattu(latiC);
  m.latiTeksti = LatiTeksti(std::llround(m.lati * 60) * 10);
  return m;
}

}  // namespace plot
