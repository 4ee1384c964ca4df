// Number texts: the fixed-point text rule, the number-reading rule, the decimal text of an
// integer, and the process-wide decimal separator they share.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "nav/real.h"

namespace nav {

// The decimal separator: one ASCII character, process-wide. It starts as ','; the window
// sets it from the user's locale at start-up and again when the locale changes.
char DecimalSeparator();
void SetDecimalSeparator(char separator);

// Fixed-point text of x with precision p (significant digits of the whole text, clamped
// to 2..18) and d decimals (0..18). Rounds to 18 significant digits, then half away from
// zero at the kept position; a value with more whole digits than p is written in the
// exponent form ("1E3", "-1,5E3", "1,25E5"). "INF"/"NAN" for non-finite values. A value
// that rounds to zero is written without a sign. Never throws.
std::string LukuTeksti(Extended x, int p, int d);

// Reads a number text: blanks (spaces only) around an optional sign, whole digits, the
// decimal separator and fraction digits, an optional exponent "E"/"e" with its own sign.
// Gives the nearest extended value (a minus before a zero gives -0). Throws EConvertError
// "'<text>' is not a valid floating point value" for any other text, and for a value
// beyond the extended range. Never raises a floating-point error.
Extended TekstiLuku(std::string_view text);

// Decimal text of a 32-bit integer: "-" for negatives, no leading zeros, "0" for zero.
std::string IntTeksti(std::int32_t i);

}  // namespace nav
