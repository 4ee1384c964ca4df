// The current found from a fix: an observed position compared with the estimated position
// for the same moment. The difference, over the time run since the departure or the
// previous fix, is the current actually met.
#pragma once

#include <span>

#include "nav/real.h"
#include "nav/sailing.h"

namespace nav {

struct HavaittuVirta {
  Pistevali Pv;         // course and distance from the estimated position to the fix
  float Matka = 0;      // that distance, miles, stored (PistevaliMatka)
  float Aika = 0;       // hours run, as given
  bool Nopeus = false;  // a rate was found: the time is above 0
  float VS = 0;         // set of the current: Pv.Paasuunta; 0 when the fix is at the estimate
  float VN = 0;         // rate, knots: Matka / Aika, stored; 0 when the fix is at the estimate
  // The fix lies exactly on the estimated position: there is no current to find.
  bool Paikallaan() const { return Matka == 0; }
};

// The legs' times in hours added at extended precision, in order, and the sum stored.
float AjatYhteensa(std::span<const float> ajat);

// Course and distance from the estimate to the fix by the point-interval step
// (PistevaliLasku), the distance stored as the calculation run stores it, and the rate as
// that distance over the time. A time of 0 gives no rate (Nopeus false) and no division;
// a fix at the estimate gives set 0 and rate 0 for any time. Throws EOverflow when a result
// does not fit a float.
HavaittuVirta VirtaHavainnosta(float arvioLati, float arvioLongi, float havaittuLati,
                               float havaittuLongi, float aika);

}  // namespace nav
