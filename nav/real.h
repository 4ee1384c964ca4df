// The numeric ground rules of the navigation arithmetic.
//
// Every formula is evaluated in the x87 80-bit extended format (64-bit significand,
// round to nearest, ties to even): that is `long double` with g++ on x86-64, asserted
// below. A value the program keeps is a 32-bit IEEE float; "storing" an extended value
// means rounding it once to the nearest float (Store), which raises EOverflow for a
// magnitude the float range cannot hold and then stores nothing.
//
// Floating-point faults are found by checking results, not status flags: every operand a
// formula starts from is finite (a number text read beyond the extended range is refused,
// and Store never keeps an infinity or a NaN), so an infinity in a result can only be an
// overflow of the extended operation that produced it, and a NaN only an invalid one.
// A step whose value is kept ends in Store (or Divide), which checks the result and raises
// at that step; nothing within a step turns an infinity back into a finite value before
// that check. The extended values used without being stored (the distance of a
// course-and-distance result, the quotients of its quadrant test) are bounded by their
// float operands and cannot overflow. A finite result is never changed.
#pragma once

#include <limits>

namespace nav {

using Extended = long double;
static_assert(std::numeric_limits<Extended>::digits == 64,
              "the navigation arithmetic needs the x87 80-bit extended format");
static_assert(std::numeric_limits<Extended>::max_exponent == 16384);
static_assert(std::numeric_limits<float>::is_iec559 && std::numeric_limits<float>::digits == 24);

// 180/pi to twenty significant digits, nearest extended value. Degrees divided by it give
// radians, radians times it give degrees.
inline constexpr Extended kDegreeDivisor = 57.295779513082320877L;

// Rounds x to the nearest float (ties to even). Throws EOverflow when the rounded
// magnitude exceeds FLT_MAX (|x| >= 2^128 - 2^103), an infinity included (the step that
// produced it overflowed at extended precision), and EInvalidOp for a NaN.
float Store(Extended x);

// a / b at extended precision. b == 0 throws EZeroDivide, or EInvalidOp when a is 0 too.
Extended Divide(Extended a, Extended b);

// Cosine and sine of an angle in radians at extended precision; 0 when |x| >= 2^63
// (kTrigLimit): only there is a cosine 0.
inline constexpr Extended kTrigLimit = 0x1p63L;
Extended Cos(Extended x);
Extended Sin(Extended x);

// Whole part (rounded toward zero) and fraction part (x minus its whole part, with the
// sign of x); both exact. WholePart(-2.5) == -2, FractionPart(-2.5) == -0.5.
Extended WholePart(Extended x);
Extended FractionPart(Extended x);

}  // namespace nav
