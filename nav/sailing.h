// Mid-latitude sailing: the dead-reckoning step of one leg and the course and distance
// between two positions. Positions are decimal degrees (north and east positive),
// distances nautical miles (one minute of latitude is one mile), courses degrees clockwise
// from north. Both computations work in place on their values, so that when a
// floating-point error is thrown part-way, what the earlier steps stored stays stored.
#pragma once

#include "nav/real.h"

namespace nav {

// Values of one dead-reckoning step, all 32-bit floats.
struct Etappi {
  float PaikkaLati = 0;     // in: start latitude; out: end latitude
  float PaikkaLongi = 0;    // in: start longitude; out: end longitude
  float EdellinenLati = 0;  // in: the start latitude; out: latitude after the course half
  float TSRad = 0;          // true course in radians (TS / kDegreeDivisor, stored)
  float Matka = 0;          // distance through the water, miles
  float VSRad = 0;          // set of the current in radians (VS / kDegreeDivisor, stored)
  float VM = 0;             // drift of the current over the leg, miles
  float KeskiLati = 0;      // out: scratch, the mean latitude (radians) of the last half
};

// Moves (PaikkaLati, PaikkaLongi) first by Matka along the true course, then by VM along
// the set, each half by mid-latitude sailing with the stored mean latitude. After the
// current half only: a latitude above 90 is reflected to 180 - lat, then one below -90
// to -180 - lat (exactly ±90 stays); a longitude above 180 loses 360, then one below -180
// gains 360 (exactly ±180 stays), each once. Nothing else is brought into range, and
// the longitude is not moved when the latitude is reflected over a pole.
// Throws EZeroDivide when a mean latitude's cosine is 0 (|mean| >= 2^63 rad), EOverflow
// when a result does not fit a float.
void EtappiLasku(Etappi& e);

// EtappiLasku with no current (VM taken as 0, whatever it holds): the dead-reckoning
// position by the water track alone. Stores the same values and throws the same errors as
// EtappiLasku with VM = 0 (a zero's sign aside), without forming the set's cosine and sine,
// which only multiply the zero drift.
void VesiLasku(Etappi& e);

// Values of one course-and-distance computation, all 32-bit floats.
struct Pistevali {
  float MistaLati = 0, MistaLongi = 0;  // in: the position measured from
  float MihinLati = 0, MihinLongi = 0;  // in: the position measured to
  float LatiEro = 0;                    // out: difference of latitude, degrees, north positive
  float LongiEro = 0;                   // out: difference of longitude, wrapped by at most one turn
  float Poikkeama = 0;  // out: departure (east-west) as an arc in degrees, east positive
  float Paasuunta = 0;  // out: course, degrees; 0..360 for longitudes in range
};

// Course by quadrant from arctan(Poikkeama / LatiEro); equal latitudes give 90, or 270
// when Poikkeama < 0. A longitude difference of exactly ±180 is left as it is. The
// distance is PistevaliMatka(Poikkeama, LatiEro) (notation.h), not stored here.
// Throws EOverflow when a result does not fit a float.
void PistevaliLasku(Pistevali& p);

}  // namespace nav
