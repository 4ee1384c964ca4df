// Fuzz target: writing a number text (LukuTeksti). The input gives an 80-bit value (its
// first ten bytes, any bit pattern), the precision and the decimals (one signed byte each,
// so that the clamping is exercised too) and the decimal separator. Properties:
// - it never raises; an infinity is "INF", anything the arithmetic takes for a NaN "NAN";
// - a finite value gives the fixed form with exactly the clamped decimals, or the exponent
//   form; at most P significant digits; a minus sign exactly when the value is negative
//   and the text is not zero;
// - the text reads back (TekstiLuku) to a value within half a unit of its last kept place
//   (plus the 18-digit rounding before it), and that value is written as the same text;
//   only a value rounded up past the extended range does not read back;
// - the float given by the first four bytes is written, at the precisions the program
//   uses, with the digits of its exact value rounded half away from zero.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz/fuzzing.h"
#include "nav/nav.h"

namespace {

using fuzzing::Require;
using nav::Extended;

bool Digit(char c) {
  return c >= '0' && c <= '9';
}

// The shape of a fixed or exponent text; sets the exponent e of its rounded magnitude
// (0.d1d2... × 10^e), whether it has a non-zero digit, and its significant digit count.
struct Shape {
  bool ok = false;
  bool negative = false;
  bool nonzero = false;
  int significant = 0;
  std::string digits;  // the significant digits
  long e = 0;
};

Shape Examine(const std::string& w, char sep, int decimals) {
  Shape s;
  std::size_t i = 0;
  if (i < w.size() && w[i] == '-') {
    s.negative = true;
    ++i;
  }
  std::string digits;  // every digit, in order
  long whole = 0;
  while (i < w.size() && Digit(w[i])) digits += w[i++], ++whole;
  if (whole == 0) return s;
  const std::size_t exp = w.find('E', i);
  if (exp != std::string::npos) {
    // Exponent form: one digit, optionally the separator and more digits, "E", the exponent.
    if (whole != 1 || w[0 + s.negative] == '0') return s;
    if (i < exp) {
      if (w[i] != sep || exp == i + 1) return s;
      for (++i; i < exp; ++i) {
        if (!Digit(w[i])) return s;
        digits += w[i];
      }
      if (digits.back() == '0') return s;
    }
    i = exp + 1;
    if (i == w.size() || w.size() - i > 5) return s;
    for (std::size_t j = i; j < w.size(); ++j) {
      if (!Digit(w[j])) return s;
    }
    if (w[i] == '0' && w.size() - i > 1) return s;
    s.e = std::atol(w.c_str() + i) + 1;
    s.nonzero = true;
    s.significant = static_cast<int>(digits.size());
    s.digits = digits;
    s.ok = true;
    return s;
  }
  if (whole > 1 && w[s.negative] == '0') return s;  // no leading zeros
  if (decimals > 0) {
    if (i == w.size() || w[i] != sep) return s;
    ++i;
    if (w.size() - i != static_cast<std::size_t>(decimals)) return s;
    for (; i < w.size(); ++i) {
      if (!Digit(w[i])) return s;
      digits += w[i];
    }
  } else if (i != w.size()) {
    return s;
  }
  const std::size_t first = digits.find_first_not_of('0');
  s.nonzero = first != std::string::npos;
  if (s.nonzero) {
    const std::size_t last = digits.find_last_not_of('0');
    s.significant = static_cast<int>(last - first + 1);
    s.digits = digits.substr(first, last - first + 1);
    s.e = whole - static_cast<long>(first);
    if (digits[0] == '0') s.e = -static_cast<long>(first - 1);
  }
  s.ok = true;
  return s;
}

// A widened float has a finite decimal expansion, which "%.120Le" writes in full: the
// text of one, at the precisions the program writes with, has the digits of that exact
// value rounded half away from zero at n = e + D significant digits (at most P).
void CheckFloat(float g, int p, int d, char sep) {
  const int prec = std::clamp(p, 2, 18);
  const int dec = std::clamp(d, 0, 18);
  if (!std::isfinite(g) || prec > 6 || dec > 2) return;
  const std::string w = nav::LukuTeksti(g, p, d);
  const Shape s = Examine(w, sep, dec);
  Require(s.ok, "'" + w + "' of a float has the fixed or the exponent form");

  std::string digits;
  long e = 0;
  if (g != 0) {
    char buf[160];
    std::snprintf(buf, sizeof buf, "%.120Le", std::fabs(static_cast<Extended>(g)));
    std::string exact;
    const char* q = buf;
    for (; *q != 'e'; ++q) {
      if (Digit(*q)) exact += *q;
    }
    e = std::atol(q + 1) + 1;
    const long n = std::min<long>(e + dec, prec);
    if (n >= 0) {
      digits = exact.substr(0, static_cast<std::size_t>(n));
      if (exact[static_cast<std::size_t>(n)] >= '5') {
        long i = n - 1;
        while (i >= 0 && digits[static_cast<std::size_t>(i)] == '9') digits.pop_back(), --i;
        if (i < 0) {
          digits = "1";
          ++e;
        } else {
          ++digits[static_cast<std::size_t>(i)];
        }
      }
      while (!digits.empty() && digits.back() == '0') digits.pop_back();
    }
  }
  const std::string what = "'" + w + "' of the float " + std::to_string(g) + " (precision " +
                           std::to_string(p) + ", decimals " + std::to_string(d) + ")";
  Require(s.nonzero == !digits.empty(), what + ": zero exactly when the exact value rounds to it");
  if (s.nonzero) {
    Require(s.digits == digits && s.e == e,
            what + ": the digits of the exact value rounded, " + digits + " × 10^" +
                std::to_string(e - static_cast<long>(digits.size())));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzing::Bytes in(data, size);
  unsigned char raw[sizeof(Extended)] = {};
  for (int i = 0; i < 10; ++i) raw[i] = in.byte();
  Extended x;
  std::memcpy(&x, raw, sizeof x);
  const int p = static_cast<std::int8_t>(in.byte());
  const int d = static_cast<std::int8_t>(in.byte());
  const char sep = in.byte() & 1 ? '.' : ',';
  nav::SetDecimalSeparator(sep);

  float g;
  std::memcpy(&g, raw, sizeof g);
  CheckFloat(g, p, d, sep);

  const std::string w = nav::LukuTeksti(x, p, d);  // anything raised fails the run
  if (std::isnan(x)) {
    Require(w == "NAN", "a NaN is written NAN, not " + w);
    return 0;
  }
  if (std::isinf(x)) {
    Require(w == "INF", "an infinity is written INF, not " + w);
    return 0;
  }
  const int prec = std::clamp(p, 2, 18);
  const int dec = std::clamp(d, 0, 18);
  const std::string what =
      "'" + w + "' (precision " + std::to_string(p) + ", decimals " + std::to_string(d) + ")";
  const Shape s = Examine(w, sep, dec);
  Require(s.ok, what + " has the fixed or the exponent form");
  Require(s.significant <= prec, what + " has at most the precision's digits");
  Require(s.negative == (x < 0 && s.nonzero), what + " has a minus sign exactly when negative");

  Extended back = 0;
  try {
    back = nav::TekstiLuku(w);
  } catch (const nav::EConvertError&) {
    std::string c = w;
    std::replace(c.begin(), c.end(), sep, '.');
    Require(std::isinf(std::strtold(c.c_str(), nullptr)), what + " reads back");
    return 0;
  }
  // The last kept place: the decimals, or the precision's last digit when that comes first.
  long unit = -dec;
  if (s.nonzero) unit = std::max(unit, s.e - prec);
  const Extended bound = 0.5L * std::pow(10.0L, static_cast<Extended>(unit)) +
                         0.5L * std::pow(10.0L, static_cast<Extended>(s.e - 18)) +
                         std::fabs(back) * 0x1p-62L;
  Require(std::fabs(back - x) <= bound * (1 + 1e-12L), what + " reads back within its precision");
  Require(nav::LukuTeksti(back, p, d) == w, what + " read back is written as the same text");
  return 0;
}
