#include "nav/pallo.h"

#include <cmath>

namespace nav {

namespace {

constexpr Extended kPi = 3.141592653589793238462643383279502884L;
constexpr Extended kRad = kPi / 180;  // radians per degree (exact to the extended format)

// Degrees into [-180, 180); the shorter way round, 180 itself counting as eastward.
Extended Lyhyempi(Extended d) {
  Extended r = std::remainder(d, Extended{360});  // [-180, 180]
  if (r < -180 || r == -180) r += 360;            // -180 counts as +180
  return r;
}

Extended Rajaa(Extended lati) {
  return lati > 90 ? 90 : lati < -90 ? -90 : lati;
}

Extended Kurssi(Extended y, Extended x) {
  if (y == 0 && x == 0) return 0;
  Extended s = std::atan2(y, x) / kRad;
  if (s < 0) s += 360;
  if (s >= 360) s -= 360;
  return s;
}

// Meridional part (the Mercator ordinate) of a latitude in radians: asinh(tan φ).
Extended Meridionaali(Extended phi) {
  return std::asinh(std::tan(phi));
}

}  // namespace

SuuntaMatka Loksodromi(Extended lati1, Extended longi1, Extended lati2, Extended longi2) {
  lati1 = Rajaa(lati1);
  lati2 = Rajaa(lati2);
  const Extended dLongi = Lyhyempi(longi2 - longi1);  // degrees
  const Extended dLati = lati2 - lati1;               // degrees
  SuuntaMatka t;
  const bool napa = std::fabs(lati1) == 90 || std::fabs(lati2) == 90;
  if (napa) {
    // Towards or from a pole the spiral's course is due north or south in the limit.
    t.suunta = dLati < 0 ? 180 : 0;
    t.matka = std::fabs(dLati) * 60;
    return t;
  }
  const Extended phi1 = lati1 * kRad, phi2 = lati2 * kRad;
  const Extended dPsi = Meridionaali(phi2) - Meridionaali(phi1);  // radians
  // The ratio of the difference of latitude to the difference of meridional parts: the
  // cosine of the latitude along a parallel, its mean value over the route otherwise.
  Extended q;
  if (std::fabs(dLati) < 1e-12L) {
    q = std::cos((phi1 + phi2) / 2);
  } else {
    q = (dLati * kRad) / dPsi;
  }
  const Extended itaan = q * dLongi;  // departure, degrees of arc
  t.suunta = Kurssi(dLongi * kRad, dPsi);
  t.matka = std::hypot(dLati, itaan) * 60;
  return t;
}

SuuntaMatka Isoympyra(Extended lati1, Extended longi1, Extended lati2, Extended longi2) {
  lati1 = Rajaa(lati1);
  lati2 = Rajaa(lati2);
  const Extended phi1 = lati1 * kRad, phi2 = lati2 * kRad;
  const Extended l = Lyhyempi(longi2 - longi1) * kRad;
  const Extended s1 = std::sin(phi1), c1 = std::cos(phi1);
  const Extended s2 = std::sin(phi2), c2 = std::cos(phi2);
  const Extended sl = std::sin(l), cl = std::cos(l);
  const Extended y = c2 * sl;
  const Extended x = c1 * s2 - s1 * c2 * cl;
  const Extended z = s1 * s2 + c1 * c2 * cl;
  SuuntaMatka t;
  t.matka = std::atan2(std::hypot(x, y), z) / kRad * 60;
  t.suunta = Kurssi(y, x);
  return t;
}

}  // namespace nav
