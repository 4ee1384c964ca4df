// LukuTeksti against its earlier conversion through the C library, on random and targeted
// 80-bit values: the two must write the same text for every value, precision and decimals.
// RUVELO_NUMTEXT_VALUES sets the number of values per family (a long run takes millions);
// RUVELO_NUMTEXT_SEED the seed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <sstream>
#include <string>

#include "nav/nav.h"
#include "nav/tests/numtext_reference.h"

namespace {

using nav::Extended;

std::uint64_t EnvOr(const char* name, std::uint64_t fallback) {
  const char* v = std::getenv(name);
  return v != nullptr && *v != '\0' ? std::strtoull(v, nullptr, 10) : fallback;
}

Extended FromBits(std::uint64_t mantissa, std::uint16_t signExponent) {
  unsigned char bytes[sizeof(Extended)] = {};
  std::memcpy(bytes, &mantissa, 8);
  std::memcpy(bytes + 8, &signExponent, 2);
  Extended x;
  std::memcpy(&x, bytes, sizeof x);
  return x;
}

std::string Bits(Extended x) {
  unsigned char bytes[sizeof(Extended)];
  std::memcpy(bytes, &x, sizeof x);
  std::uint64_t m;
  std::uint16_t se;
  std::memcpy(&m, bytes, 8);
  std::memcpy(&se, bytes + 8, 2);
  std::ostringstream s;
  s << std::hex << "0x" << se << ":" << m;
  return s.str();
}

class NumberTextProperty : public ::testing::Test {
 protected:
  void SetUp() override {
    nav::SetDecimalSeparator(',');
    rng_.seed(EnvOr("RUVELO_NUMTEXT_SEED", 20261216));
  }
  void TearDown() override {
    nav::SetDecimalSeparator(',');
    if (std::getenv("RUVELO_NUMTEXT_VALUES") != nullptr) {
      std::printf("[ property ] %llu comparisons\n", static_cast<unsigned long long>(compared_));
    }
  }

  // Compares the two conversions at (p, d); stops the test after a few mismatches.
  void Same(Extended x, int p, int d) {
    ++compared_;
    const std::string expected = nav::reference::LukuTeksti(x, p, d);
    const std::string got = nav::LukuTeksti(x, p, d);
    if (got != expected) {
      ADD_FAILURE() << "x = " << Bits(x) << " (" << static_cast<double>(x) << ") p = " << p
                    << " d = " << d << ": \"" << got << "\", earlier \"" << expected << "\"";
      ASSERT_LT(++mismatches_, 10) << "stopping";
    }
  }

  // A few random precision and decimals pairs, and the pairs that keep exactly `kept`
  // significant digits of x (its decimal exponent `exponent`), where a rounding boundary
  // was placed.
  void Check(Extended x, int exponent = 0, int kept = -1) {
    for (int i = 0; i < 3; ++i) Same(x, Uniform(0, 20), Uniform(-1, 19));
    if (kept >= 0) {
      const int d = kept - exponent;
      if (d >= 0 && d <= 18) Same(x, Uniform(std::max(kept, 2), 18), d);
      if (kept >= 2 && kept <= 18) Same(x, kept, 18);
    }
  }

  int Uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  std::uint64_t Bits64() { return rng_(); }

  // A decimal text of `digits` random significant digits followed by `tail`, times 10^scale,
  // read as the nearest extended value; its decimal exponent goes to *exponent.
  Extended Decimal(int digits, const std::string& tail, int scale, int* exponent) {
    std::string s;
    s += static_cast<char>('1' + Uniform(0, 8));
    for (int i = 1; i < digits; ++i) s += static_cast<char>('0' + Uniform(0, 9));
    s += tail;
    *exponent = scale + 1;
    s.insert(1, ".");
    s += "e" + std::to_string(scale);
    return std::strtold(s.c_str(), nullptr);
  }

  // The value, its neighbours a few steps either way and the same with the other sign.
  template <typename F>
  void Around(Extended x, F&& check) {
    Extended up = x, down = x;
    for (int i = 0; i < 3; ++i) {
      check(up);
      check(-down);
      up = std::nextafter(up, std::numeric_limits<Extended>::infinity());
      down = std::nextafter(down, Extended(0));
    }
  }

  std::uint64_t Count(std::uint64_t fallback) const {
    return EnvOr("RUVELO_NUMTEXT_VALUES", fallback);
  }

  std::mt19937_64 rng_;
  std::uint64_t compared_ = 0;
  int mismatches_ = 0;
};

TEST_F(NumberTextProperty, SpecialValuesAndBothSeparators) {
  const Extended inf = std::numeric_limits<Extended>::infinity();
  const Extended specials[] = {0.0L,
                               -0.0L,
                               inf,
                               -inf,
                               std::numeric_limits<Extended>::quiet_NaN(),
                               -std::numeric_limits<Extended>::quiet_NaN(),
                               std::numeric_limits<Extended>::max(),
                               std::numeric_limits<Extended>::min(),
                               std::numeric_limits<Extended>::denorm_min(),
                               -std::numeric_limits<Extended>::denorm_min(),
                               FromBits(0x7fffffffffffffffULL, 0),
                               0.5L,
                               0.125L,
                               2.5L,
                               999999999999999999.5L,
                               1e18L,
                               18446744073709551615.0L,
                               12345678901234567895.0L};
  for (char sep : {',', '.'}) {
    nav::SetDecimalSeparator(sep);
    for (Extended x : specials) {
      for (int p = 1; p <= 19; ++p) {
        for (int d = -1; d <= 19; ++d) Same(x, p, d);
      }
    }
  }
}

// Encodings no arithmetic produces: unnormals, pseudo-infinities and pseudo-NaNs are not
// numbers to either conversion; a pseudo-denormal is written as the value it has in
// arithmetic, the normal number with the same significand.
TEST_F(NumberTextProperty, NonCanonicalEncodings) {
  for (int i = 0; i < 1000; ++i) {
    const auto sign = static_cast<std::uint16_t>(Uniform(0, 1) << 15);
    const std::uint64_t low = Bits64() >> 1;
    const auto exponent = static_cast<std::uint16_t>(Uniform(1, 0x7fff));
    const int p = Uniform(2, 18), d = Uniform(0, 18);
    EXPECT_EQ(nav::LukuTeksti(FromBits(low, sign | exponent), p, d), "NAN");
    const std::uint64_t high = low | (1ULL << 63);
    EXPECT_EQ(nav::LukuTeksti(FromBits(high, sign), p, d),
              nav::reference::LukuTeksti(FromBits(high, sign | 1), p, d));
  }
}

TEST_F(NumberTextProperty, RandomBitPatterns) {
  const std::uint64_t n = Count(5000);
  for (std::uint64_t i = 0; i < n; ++i) {
    const auto sign = static_cast<std::uint16_t>(Uniform(0, 1) << 15);
    const std::uint64_t m = Bits64() | (1ULL << 63);
    // Mostly the scales a navigator's numbers have, some over the whole range.
    const int exponent = Uniform(0, 3) == 0 ? Uniform(1, 0x7ffe) : 16383 + Uniform(-80, 80);
    Check(FromBits(m, static_cast<std::uint16_t>(sign | exponent)));
    // Subnormals.
    if (i % 16 == 0) Check(FromBits(Bits64() >> Uniform(1, 63), sign));
  }
}

// Values just below, at and above the boundaries of the first rounding (the 18th digit) and
// of the second (the kept position), including carries through nines and into a new power
// of ten, over the whole exponent range.
TEST_F(NumberTextProperty, RoundingBoundaries) {
  const std::uint64_t n = Count(1000);
  for (std::uint64_t i = 0; i < n; ++i) {
    const int scale = Uniform(0, 7) == 0 ? Uniform(-4950, 4931) : Uniform(-30, 30);
    int exponent = 0;
    // Second stage: a five, or nines then a five, right after the kept digits.
    const int kept = Uniform(1, 17);
    const std::string tail = Uniform(0, 3) == 0 ? std::string(Uniform(1, 4), '9') + "5" : "5";
    const Extended b = Decimal(kept, tail, scale, &exponent);
    if (std::isfinite(b) && b != 0) Around(b, [&](Extended x) { Check(x, exponent, kept); });
    // First stage: a half after the 18th digit.
    const Extended h = Decimal(18, "5", scale, &exponent);
    if (std::isfinite(h) && h != 0) Around(h, [&](Extended x) { Check(x, exponent, 18); });
    // Nines to the 18th digit: a carry into the next power of ten.
    const Extended c = std::strtold(
        ("9.99999999999999999" + std::to_string(Uniform(0, 9)) + "e" + std::to_string(scale))
            .c_str(),
        nullptr);
    if (std::isfinite(c) && c != 0) Around(c, [&](Extended x) { Check(x, scale + 1, 18); });
  }
}

// Binary values that are exact decimal ties: halves of odd integers at the 18th digit and
// integers above 10^18 ending in 5, at every scaling by a power of two that keeps them exact.
TEST_F(NumberTextProperty, ExactTies) {
  const std::uint64_t n = Count(5000);
  for (std::uint64_t i = 0; i < n; ++i) {
    const std::uint64_t odd = (std::uniform_int_distribution<std::uint64_t>(
                                   100000000000000000ULL, 1999999999999999999ULL)(rng_) |
                               1);
    Check(std::ldexp(static_cast<Extended>(odd), -1), 18, 18);
    const std::uint64_t five = std::uniform_int_distribution<std::uint64_t>(
                                   100000000000000000ULL, 1844674407370955161ULL)(rng_) *
                                   10 +
                               5;
    Check(static_cast<Extended>(five), 19, 18);
    const int j = Uniform(1, 70);
    Check(std::ldexp(static_cast<Extended>(Bits64() | 1), -j));
  }
}

}  // namespace
