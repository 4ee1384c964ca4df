#include "nav/numtext.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "nav/errors.h"

namespace nav {

namespace {

std::atomic<char> g_separator{','};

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

[[noreturn]] void Invalid(std::string_view text) {
  throw EConvertError("'" + std::string(text) + "' is not a valid floating point value");
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Exact powers of ten 10^0 .. 10^27 (10^27 = 2^27 × 5^27 with 5^27 < 2^64).
constexpr int kExactPowers = 27;
Extended PowerOfTen(int n) {
  Extended p = 1;
  for (int i = 0; i < n; ++i) p *= 10;
  return p;
}

}  // namespace

char DecimalSeparator() {
  return g_separator.load(std::memory_order_relaxed);
}

void SetDecimalSeparator(char separator) {
  g_separator.store(separator, std::memory_order_relaxed);
}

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
          v.digits = "1";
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

  const char sep = DecimalSeparator();
  if (v.exponent > p) return ExponentForm(v, sep);
  return FixedForm(v, d, sep);
}

Extended TekstiLuku(std::string_view text) {
  const char sep = DecimalSeparator();
  std::size_t i = 0;
  const std::size_t end = text.size();
  auto skipBlanks = [&] {
    while (i < end && text[i] == ' ') ++i;
  };

  skipBlanks();
  bool negative = false;
  if (i < end && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';

  std::string digits;  // whole and fraction digits, leading zeros dropped
  bool tookSomething = false;
  long long fraction = 0;
  auto takeDigit = [&](char c) {
    if (!digits.empty() || c != '0') digits.push_back(c);
    tookSomething = true;
  };
  while (i < end && IsDigit(text[i])) takeDigit(text[i++]);
  if (i < end && text[i] == sep) {
    ++i;
    tookSomething = true;
    while (i < end && IsDigit(text[i])) {
      takeDigit(text[i++]);
      ++fraction;
    }
  }
  if (!tookSomething) Invalid(text);

  int exponent = 0;
  if (i < end && (text[i] == 'E' || text[i] == 'e')) {
    ++i;
    bool expNegative = false;
    if (i < end && (text[i] == '+' || text[i] == '-')) expNegative = text[i++] == '-';
    while (i < end && IsDigit(text[i]) && exponent < 500)
      exponent = exponent * 10 + (text[i++] - '0');
    if (expNegative) exponent = -exponent;
  }
  skipBlanks();
  if (i != end) Invalid(text);

  Extended value = 0;
  if (!digits.empty()) {
    const long long scale = exponent - fraction;
    if (digits.size() <= 19 && scale >= -kExactPowers && scale <= kExactPowers) {
      // The integer of up to 19 digits is exact, and so is the power of ten: one rounding.
      for (char c : digits) value = value * 10 + (c - '0');
      if (scale >= 0) {
        value *= PowerOfTen(static_cast<int>(scale));
      } else {
        value /= PowerOfTen(static_cast<int>(-scale));
      }
    } else {
      // Beyond that the C library's correctly rounded reading; the text built here has no
      // decimal point, so the C locale's separator does not matter.
      const std::string c = digits + "e" + std::to_string(scale);
      errno = 0;
      value = std::strtold(c.c_str(), nullptr);
      if (std::isinf(value)) Invalid(text);
    }
  }
  return negative ? -value : value;
}

std::string IntTeksti(std::int32_t i) {
  return std::to_string(i);
}

}  // namespace nav
