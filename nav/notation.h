// The notation of navigation values: positions, courses, distances and the time field.
// Texts are UTF-8; the degree sign is U+00B0.
#pragma once

#include <string>
#include <string_view>

#include "nav/real.h"

namespace nav {

// "N60°30,5'": the letter (chosen by the caller from the sign), the whole degrees of |x|
// with fixed 3,0, "°", the minutes (exact fraction × 60) with fixed 3,1, "'". The minutes
// are rounded by themselves: 10.99999 shows as "N10°60,0'".
std::string PaikkaTeksti(std::string_view letter, float x);

// Course text: fixed 4,1 followed by "°". No range is applied: 360 shows as "360,0°".
std::string SuuntaTeksti(float course);

// The distance belonging to a course-and-distance result, in miles, at extended precision:
// sqrt(poikkeama² + latiEro²) × 60 with nothing stored in between.
Extended PistevaliMatka(float poikkeama, float latiEro);

// The distance text: PistevaliMatka with fixed 6,1, without a unit.
std::string MatkaTeksti(float poikkeama, float latiEro);

// The time field's number hhmm (v as read from its text) in decimal hours, stored:
// whole(v/100) + frac(v/100)/0.6. Minutes above 59 are not refused (0090 gives 1.5).
// Throws EOverflow when the hours do not fit a float.
float TuntiAika(Extended v);

}  // namespace nav
