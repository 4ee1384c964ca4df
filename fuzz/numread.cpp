// Fuzz target: reading a number text (TekstiLuku). The first byte chooses the decimal
// separator (',' or '.'), the rest is the text. Properties:
// - a text is accepted exactly when it follows the reading grammar and its number lies
//   within the extended range; a refused text raises EConvertError naming the whole text,
//   and nothing else is ever raised;
// - an accepted text gives the finite extended value nearest to the number written (the
//   C library's correctly rounded reading is the reference), a minus before a zero -0;
// - written back with LukuTeksti at 18 digits and 18 decimals, a value whose digits fit
//   reads again as the same value; and at each precision the program writes with, the
//   text read again is written as the same text.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/fuzzing.h"
#include "nav/nav.h"

namespace {

using fuzzing::Require;
using nav::Extended;

// The number of a text as the grammar takes it, or ok == false when the grammar refuses
// it: significant digits (no leading zeros) times 10^scale.
struct Parsed {
  bool ok = false;
  bool negative = false;
  std::string digits;
  long long scale = 0;
};

bool Digit(char c) {
  return c >= '0' && c <= '9';
}

Parsed Parse(const std::string& t, char sep) {
  Parsed p;
  std::size_t i = 0;
  while (i < t.size() && t[i] == ' ') ++i;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) p.negative = t[i++] == '-';
  bool took = false;
  long long fraction = 0;
  for (; i < t.size() && Digit(t[i]); ++i, took = true) {
    if (!p.digits.empty() || t[i] != '0') p.digits += t[i];
  }
  if (i < t.size() && t[i] == sep) {
    took = true;
    for (++i; i < t.size() && Digit(t[i]); ++i, ++fraction) {
      if (!p.digits.empty() || t[i] != '0') p.digits += t[i];
    }
  }
  if (!took) return p;
  long long exponent = 0;
  if (i < t.size() && (t[i] == 'E' || t[i] == 'e')) {
    ++i;
    bool minus = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) minus = t[i++] == '-';
    // Exponent digits are taken while the exponent so far is below 500.
    while (i < t.size() && Digit(t[i]) && exponent < 500) exponent = exponent * 10 + (t[i++] - '0');
    if (minus) exponent = -exponent;
  }
  while (i < t.size() && t[i] == ' ') ++i;
  if (i != t.size()) return p;
  p.ok = true;
  p.scale = exponent - fraction;
  return p;
}

// The C library's correctly rounded reading of digits × 10^scale.
Extended Reference(const Parsed& p) {
  if (p.digits.empty()) return p.negative ? -0.0L : 0.0L;
  const std::string text = p.digits + "e" + std::to_string(p.scale);
  const Extended v = std::strtold(text.c_str(), nullptr);
  return p.negative ? -v : v;
}

bool Same(Extended a, Extended b) {
  return a == b && std::signbit(a) == std::signbit(b);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzing::Bytes in(data, size);
  const char sep = in.byte() & 1 ? '.' : ',';
  const std::string text = in.rest();
  nav::SetDecimalSeparator(sep);

  const Parsed p = Parse(text, sep);
  Extended value = 0;
  bool accepted = true;
  try {
    value = nav::TekstiLuku(text);
  } catch (const nav::EConvertError& e) {
    accepted = false;
    // The message is a C string: a text with a NUL in it shows up to the NUL.
    std::string message = "'" + text + "' is not a valid floating point value";
    message.resize(message.find('\0') == std::string::npos ? message.size() : message.find('\0'));
    Require(e.what() == message, "the refusal names the text: " + std::string(e.what()));
  }
  // Anything else raised escapes and fails the run.

  if (!p.ok) {
    Require(!accepted, "a text outside the grammar is refused: '" + text + "'");
    return 0;
  }
  const Extended reference = Reference(p);
  if (!std::isfinite(reference)) {
    Require(!accepted, "a number beyond the extended range is refused: '" + text + "'");
    return 0;
  }
  Require(accepted, "a number within the range is read: '" + text + "'");
  Require(Same(value, reference), "the nearest extended value is read: '" + text + "'");

  // Written back at full precision, where the digits fit, the text reads as the same value.
  if (!p.digits.empty()) {
    std::string digits = p.digits;
    long long scale = p.scale;
    while (digits.back() == '0') {
      digits.pop_back();
      ++scale;
    }
    const long long k = static_cast<long long>(digits.size());
    const long long e = k + scale;  // the magnitude is 0.d1d2...dk × 10^e
    if (k <= 18 && e + 18 >= k) {
      const std::string w = nav::LukuTeksti(value, 18, 18);
      Require(Same(nav::TekstiLuku(w), value), "'" + text + "' written as '" + w + "' reads back");
    }
  }

  // At each precision and decimals the program writes with, the text is stable.
  static const int kPairs[][2] = {{3, 0}, {3, 1}, {3, 2}, {4, 1}, {6, 1}};
  for (const auto& [prec, dec] : kPairs) {
    const std::string w = nav::LukuTeksti(value, prec, dec);
    Extended again = 0;
    try {
      again = nav::TekstiLuku(w);
    } catch (const nav::EConvertError&) {
      // Only a value rounded up past the extended range fails to read back.
      std::string c = w;
      for (char& ch : c) ch = ch == sep ? '.' : ch;
      Require(std::isinf(std::strtold(c.c_str(), nullptr)),
              "'" + w + "' (from '" + text + "') reads back");
      continue;
    }
    Require(nav::LukuTeksti(again, prec, dec) == w,
            "'" + w + "' (from '" + text + "') read and written again is the same text");
  }
  return 0;
}
