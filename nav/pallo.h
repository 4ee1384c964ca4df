// Course and distance between two positions on the sphere on which one minute of latitude
// is one nautical mile: the rhumb line by Mercator sailing and the great circle. Both at
// extended precision, beside the mid-latitude figures of sailing.h (which the table, the
// status line and the printout keep); the route plot shows them after finishing.
#pragma once

#include "nav/real.h"

namespace nav {

struct SuuntaMatka {
  Extended suunta = 0;  // course in degrees, clockwise from north, 0 <= suunta < 360
  Extended matka = 0;   // distance in nautical miles
};

// The rhumb line (loxodrome) from (lati1, longi1) to (lati2, longi2), degrees, by Mercator
// sailing: the course from the difference of longitude over the difference of meridional
// parts, the distance the difference of latitude over the cosine of the course (along a
// parallel, the difference of longitude times the cosine of the latitude). The difference
// of longitude is taken the shorter way (exactly 180° eastward). A latitude beyond ±90 is
// taken as ±90; an end at a pole is reached along its meridian-crossing spiral, whose
// length is finite.
SuuntaMatka Loksodromi(Extended lati1, Extended longi1, Extended lati2, Extended longi2);

// The great circle from (lati1, longi1) to (lati2, longi2): its length and its initial
// course. Equal positions give course 0 and distance 0.
SuuntaMatka Isoympyra(Extended lati1, Extended longi1, Extended lati2, Extended longi2);

}  // namespace nav
