/*
 * Formats positions, courses and distances as text through LukuTeksti and turns hhmm times into
 * decimal hours.
 */
#include "nav/notation.h"

#include <cmath>

#include "nav/numtext.h"

namespace nav {

namespace {
constexpr const char* kDegreeSign = "\u00B0";
}

std::string PaikkaTeksti(std::string_view letter, float x) {
  // The sign is dropped here, so it survives only in the caller's letter.
  const Extended a = std::fabs(static_cast<Extended>(x));
  const Extended degrees = WholePart(a);
  const Extended minutes = FractionPart(a) * 60.0L;  // exact for every float
  std::string s(letter);
  s += LukuTeksti(degrees, 3, 0);
  s += kDegreeSign;
  s += LukuTeksti(minutes, 3, 1);
  s += '\'';
  return s;
}

std::string SuuntaTeksti(float course) {
  return LukuTeksti(course, 4, 1) + kDegreeSign;
}

Extended PistevaliMatka(float poikkeama, float latiEro) {
  const Extended p = poikkeama;
  const Extended l = latiEro;
  return std::sqrt(p * p + l * l) * 60.0L;
}

std::string MatkaTeksti(float poikkeama, float latiEro) {
  return LukuTeksti(PistevaliMatka(poikkeama, latiEro), 6, 1);
}

float TuntiAika(Extended v) {
  const Extended q = v / 100.0L;
  // The fraction holds minutes / 100, so dividing by 0.6 gives minutes / 60: 1230 becomes 12 + 0.3
  // / 0.6 = 12.5.
  const Extended hours = WholePart(q) + FractionPart(q) / 0.6L;
  return Store(hours);
}

}  // namespace nav
