// The earlier conversion of LukuTeksti, built on the C library's 18-digit text: the
// reference the property test holds the integer conversion to.
#include "nav/tests/numtext_reference.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace nav::reference {

namespace {

// A value in decimal form: magnitude 0.d1d2...dk × 10^exponent.
struct Decimal {
  std::string digits;  // no leading or trailing zeros; empty for zero
  int exponent = 0;
  bool negative = false;
};

// The magnitude of a finite, non-zero x correctly rounded to 18 significant digits.
Decimal EighteenDigits(Extended x) {
  char buf[64];
  // "%.17Le" gives d.ddddddddddddddddde±N, rounded to nearest by the C library. The
  // decimal point follows the C locale; only the digits and the exponent are used.
  std::snprintf(buf, sizeof buf, "%.17Le", std::fabs(x));
  Decimal d;
  const char* p = buf;
  for (; *p != 'e'; ++p) {
    if (*p >= '0' && *p <= '9') d.digits.push_back(*p);
  }
  d.exponent = std::atoi(p + 1) + 1;
  return d;
}

std::string ExponentForm(const Decimal& v, char sep) {
  std::string s;
  if (v.negative) s += '-';
  s += v.digits[0];
  if (v.digits.size() > 1) {
    s += sep;
    s.append(v.digits, 1);
  }
  s += 'E';
  s += std::to_string(v.exponent - 1);
  return s;
}

std::string FixedForm(const Decimal& v, int decimals, char sep) {
  std::string s;
  if (v.negative) s += '-';
  const int k = static_cast<int>(v.digits.size());
  std::size_t next = 0;  // first digit not yet written
  if (v.exponent <= 0) {
    s += '0';
  } else {
    for (int i = 0; i < v.exponent; ++i) s += i < k ? v.digits[next++] : '0';
  }
  if (decimals > 0) {
    s += sep;
    int written = 0;
    if (v.exponent < 0) {
      for (; written < std::min(-v.exponent, decimals); ++written) s += '0';
    }
    for (; next < v.digits.size() && written < decimals; ++written) s += v.digits[next++];
    for (; written < decimals; ++written) s += '0';
  }
  return s;
}

}  // namespace

std::string LukuTeksti(Extended x, int p, int d) {
  p = std::clamp(p, 2, 18);
  d = std::clamp(d, 0, 18);
  if (std::isinf(x)) return "INF";
  if (std::isnan(x)) return "NAN";

  Decimal v;
  if (x != 0) {
    const Decimal s = EighteenDigits(x);
    int n = s.exponent + d;
    if (n >= 0) {
      n = std::min(n, p);
      v.exponent = s.exponent;
      if (n < 18 && s.digits[n] >= '5') {
        // Half away from zero: add one at position n, dropping digits that become ten.
        v.digits = s.digits.substr(0, n);
        while (!v.digits.empty() && v.digits.back() == '9') v.digits.pop_back();
        if (v.digits.empty()) {
          v.digits.assign(1, '1');
          ++v.exponent;
        } else {
          ++v.digits.back();
        }
      } else {
        v.digits = s.digits.substr(0, n);
        while (!v.digits.empty() && v.digits.back() == '0') v.digits.pop_back();
      }
      v.negative = x < 0 && !v.digits.empty();
    }
  }

  const char sep = nav::DecimalSeparator();
  if (v.exponent > p) return ExponentForm(v, sep);
  return FixedForm(v, d, sep);
}

}  // namespace nav::reference
