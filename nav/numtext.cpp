#include "nav/numtext.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "nav/errors.h"

namespace nav {

namespace {

std::atomic<char> g_separator{','};

using u128 = unsigned __int128;

constexpr std::uint64_t kTen17 = 100000000000000000ULL;
constexpr std::uint64_t kTen18 = 1000000000000000000ULL;

// 5^0 .. 5^27, the powers of five that fit 64 bits.
constexpr int kMaxPow5 = 27;
constexpr auto kPow5 = [] {
  std::array<std::uint64_t, kMaxPow5 + 1> t{};
  t[0] = 1;
  for (int i = 1; i <= kMaxPow5; ++i) t[i] = t[i - 1] * 5;
  return t;
}();

// A non-negative integer of up to kLimbs 64-bit limbs, least significant first: wide
// enough for m × 2^16384 and for m × 5^5000, the extremes of the extended range.
class BigInt {
 public:
  static constexpr int kLimbs = 264;

  explicit BigInt(std::uint64_t v) : n_(v != 0 ? 1 : 0) { limb_[0] = v; }

  void MulSmall(std::uint64_t f) {
    std::uint64_t carry = 0;
    for (int i = 0; i < n_; ++i) {
      const u128 t = static_cast<u128>(limb_[i]) * f + carry;
      limb_[i] = static_cast<std::uint64_t>(t);
      carry = static_cast<std::uint64_t>(t >> 64);
    }
    if (carry != 0) limb_[n_++] = carry;
  }

  // Divides by d, giving the remainder.
  std::uint64_t DivSmall(std::uint64_t d) {
    std::uint64_t rem = 0;
    for (int i = n_ - 1; i >= 0; --i) {
      const u128 t = (static_cast<u128>(rem) << 64) | limb_[i];
      limb_[i] = static_cast<std::uint64_t>(t / d);
      rem = static_cast<std::uint64_t>(t % d);
    }
    Trim();
    return rem;
  }

  void ShiftLeft(int bits) {
    if (n_ == 0 || bits == 0) return;
    const int words = bits / 64, b = bits % 64;
    limb_[n_] = 0;
    for (int i = n_; i >= 0; --i) {
      std::uint64_t v = limb_[i] << b;
      if (b != 0 && i > 0) v |= limb_[i - 1] >> (64 - b);
      limb_[i + words] = v;
    }
    for (int i = 0; i < words; ++i) limb_[i] = 0;
    n_ += words + 1;
    Trim();
  }

  // Shifts right, telling whether any one bit was dropped.
  bool ShiftRight(int bits) {
    if (bits == 0 || n_ == 0) return false;
    const int words = bits / 64, b = bits % 64;
    if (words >= n_) {
      n_ = 0;
      return true;
    }
    bool dropped = false;
    for (int i = 0; i < words; ++i) dropped |= limb_[i] != 0;
    if (b != 0) dropped |= (limb_[words] << (64 - b)) != 0;
    for (int i = words; i < n_; ++i) {
      std::uint64_t v = limb_[i] >> b;
      if (b != 0 && i + 1 < n_) v |= limb_[i + 1] << (64 - b);
      limb_[i - words] = v;
    }
    n_ -= words;
    Trim();
    return dropped;
  }

  int Bits() const { return n_ == 0 ? 0 : 64 * n_ - std::countl_zero(limb_[n_ - 1]); }
  std::uint64_t Low() const { return n_ == 0 ? 0 : limb_[0]; }

  // Bits t .. t + 127.
  u128 Window(int t) const {
    u128 w = 0;
    const int word = t / 64, b = t % 64;
    for (int i = 2; i >= 0; --i) {
      const int at = word + i;
      const u128 limb = at < n_ ? limb_[at] : 0;
      // Limb `at` holds bits 64 × at .. 64 × at + 63; in the window they start at 64i - b.
      const int pos = 64 * i - b;
      if (pos >= 128) continue;
      w |= pos >= 0 ? limb << pos : limb >> -pos;
    }
    return w;
  }

  int Compare(const BigInt& o) const {
    if (n_ != o.n_) return n_ < o.n_ ? -1 : 1;
    for (int i = n_ - 1; i >= 0; --i) {
      if (limb_[i] != o.limb_[i]) return limb_[i] < o.limb_[i] ? -1 : 1;
    }
    return 0;
  }

  // Subtracts o, which is not larger.
  void Sub(const BigInt& o) {
    std::uint64_t borrow = 0;
    for (int i = 0; i < n_; ++i) {
      const std::uint64_t b = i < o.n_ ? o.limb_[i] : 0;
      const std::uint64_t d = limb_[i] - b - borrow;
      borrow = (limb_[i] < b || (limb_[i] == b && borrow != 0)) ? 1 : 0;
      limb_[i] = d;
    }
    Trim();
  }

  bool IsZero() const { return n_ == 0; }

 private:
  void Trim() {
    while (n_ > 0 && limb_[n_ - 1] == 0) --n_;
  }
  std::uint64_t limb_[kLimbs + 1];
  int n_;
};

// g = floor(m × 2^e × 10^k × 2), one bit below the units, and whether the product had
// a fraction besides. False when g would not fit 63 bits.
bool Scaled(std::uint64_t m, int e, int k, std::uint64_t& g, bool& inexact) {
  const int shift = e + 1 + k;  // m × 2^shift × 5^k
  if (k >= 0 && k <= kMaxPow5) {
    const u128 prod = static_cast<u128>(m) * kPow5[k];  // below 2^127
    if (shift >= 0) {
      if (shift >= 64 || (prod >> (63 - shift)) != 0) return false;
      g = static_cast<std::uint64_t>(prod << shift);
      inexact = false;
      return true;
    }
    const int r = -shift;
    if (r >= 128) {
      g = 0;
      inexact = true;
      return true;
    }
    const u128 q = prod >> r;
    if ((q >> 63) != 0) return false;
    g = static_cast<std::uint64_t>(q);
    inexact = (prod & ((static_cast<u128>(1) << r) - 1)) != 0;
    return true;
  }
  if (k < 0 && -k <= kMaxPow5 && shift >= 0 && shift < 64) {
    const u128 num = static_cast<u128>(m) << shift;
    const std::uint64_t den = kPow5[-k];
    const u128 q = num / den;
    if ((q >> 63) != 0) return false;
    g = static_cast<std::uint64_t>(q);
    inexact = num % den != 0;
    return true;
  }

  // The whole range: exact big-integer arithmetic. Chained floors of divisions equal the
  // floor of the whole division, and the result is exact only when every step was.
  BigInt v(m);
  inexact = false;
  if (k >= 0) {
    for (int left = k; left > 0; left -= kMaxPow5) v.MulSmall(kPow5[std::min(left, kMaxPow5)]);
    if (shift >= 0) {
      if (v.Bits() + shift > 63) return false;
      v.ShiftLeft(shift);
    } else {
      inexact = v.ShiftRight(-shift);
    }
  } else if (shift >= 0 && -k > kMaxPow5) {
    // A large value: one long division of m × 2^shift by 5^-k, whose quotient has at most
    // 63 bits. The quotient of the top 128 bits of the dividend by the top 64 bits of the
    // divisor plus one is at most a few units short; the remainder puts it right.
    v.ShiftLeft(shift);
    BigInt five(1);
    for (int left = -k; left > 0; left -= kMaxPow5) five.MulSmall(kPow5[std::min(left, kMaxPow5)]);
    if (v.Bits() - five.Bits() >= 64) return false;
    const int t = five.Bits() - 64;  // positive: 5^28 has 66 bits
    const u128 estimate = v.Window(t) / (static_cast<u128>(five.Window(t)) + 1);
    std::uint64_t q = static_cast<std::uint64_t>(estimate);
    BigInt product = five;
    product.MulSmall(q);
    v.Sub(product);
    while (v.Compare(five) >= 0) {
      v.Sub(five);
      ++q;
    }
    if ((q >> 63) != 0) return false;
    g = q;
    inexact = !v.IsZero();
    return true;
  } else {
    if (shift >= 0) {
      v.ShiftLeft(shift);
    } else {
      inexact = v.ShiftRight(-shift);
    }
    for (int left = -k; left > 0; left -= kMaxPow5) {
      inexact |= v.DivSmall(kPow5[std::min(left, kMaxPow5)]) != 0;
    }
  }
  if (v.Bits() > 63) return false;
  g = v.Low();
  return true;
}

// The magnitude of a finite, non-zero x correctly rounded to 18 significant digits (ties to
// even), as digits d1..d18 with the value 0.d1d2...d18 × 10^exponent.
struct Eighteen {
  char digits[18];
  int exponent;
};

// x = m × 2^e for a finite, non-zero x, m normalised to its top bit; the exponent field 0
// has the scale of field 1.
void Binary(Extended x, std::uint64_t& m, int& e) {
  static_assert(sizeof(Extended) >= 10);
  unsigned char bytes[sizeof(Extended)];
  std::memcpy(bytes, &x, sizeof x);
  std::uint16_t signExponent;
  std::memcpy(&m, bytes, 8);
  std::memcpy(&signExponent, bytes + 8, 2);
  const int biased = signExponent & 0x7fff;
  e = (biased == 0 ? 1 : biased) - 16383 - 63;
  const int lead = std::countl_zero(m);
  m <<= lead;
  e -= lead;
}

// floor(b × log10 2) for |b| below 20000.
int FloorLog10Pow2(int b) {
  return static_cast<int>((static_cast<std::int64_t>(b) * 1292913986) >> 32);
}

void WriteTwo(char* out, unsigned v) {
  static constexpr char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  std::memcpy(out, kPairs + 2 * v, 2);
}

// The nine digits of v < 10^9.
void WriteNine(char* out, std::uint32_t v) {
  out[0] = static_cast<char>('0' + v / 100000000);
  v %= 100000000;
  WriteTwo(out + 1, v / 1000000);
  v %= 1000000;
  WriteTwo(out + 3, v / 10000);
  v %= 10000;
  WriteTwo(out + 5, v / 100);
  WriteTwo(out + 7, v % 100);
}

// x = m × 2^e lies in [2^(e+63), 2^(e+64)): its decimal exponent (10^(exponent-1) <= x <
// 10^exponent) is this or one more.
int ExponentEstimate(int e) {
  return FloorLog10Pow2(e + 63) + 1;
}

Eighteen EighteenDigits(std::uint64_t m, int e) {
  int exponent = ExponentEstimate(e);
  std::uint64_t g = 0;
  bool inexact = false;
  std::uint64_t q = 0;
  for (;;) {
    if (!Scaled(m, e, 18 - exponent, g, inexact)) {
      ++exponent;
      continue;
    }
    q = g >> 1;
    if (q >= kTen18) {
      ++exponent;
    } else if (q < kTen17) {
      --exponent;
    } else {
      break;
    }
  }
  if ((g & 1) != 0 && (inexact || (q & 1) != 0)) ++q;
  if (q == kTen18) {
    q = kTen17;
    ++exponent;
  }
  Eighteen s;
  s.exponent = exponent;
  WriteNine(s.digits, static_cast<std::uint32_t>(q / 1000000000));
  WriteNine(s.digits + 9, static_cast<std::uint32_t>(q % 1000000000));
  return s;
}

// Appends the decimal text of v (|v| below 10^5) to out.
char* WriteInt(char* out, int v) {
  if (v < 0) {
    *out++ = '-';
    v = -v;
  }
  char tmp[12];
  int n = 0;
  do {
    tmp[n++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v != 0);
  while (n > 0) *out++ = tmp[--n];
  return out;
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

  // The kept digits 0.d1..dk × 10^exponent of the magnitude; none for zero.
  char digits[18];
  int k = 0;
  int exponent = 0;
  bool negative = false;
  std::uint64_t m = 0;
  int e = 0;
  if (x != 0) Binary(x, m, e);
  // A value far below the last decimal rounds to zero whatever its digits.
  if (x != 0 && ExponentEstimate(e) + 2 + d >= 0) {
    const Eighteen s = EighteenDigits(m, e);
    int n = s.exponent + d;
    if (n >= 0) {
      n = std::min(n, p);
      exponent = s.exponent;
      std::memcpy(digits, s.digits, 18);
      k = n;
      if (n < 18 && s.digits[n] >= '5') {
        // Half away from zero: add one at position n, dropping digits that become ten.
        while (k > 0 && digits[k - 1] == '9') --k;
        if (k == 0) {
          digits[0] = '1';
          k = 1;
          ++exponent;
        } else {
          ++digits[k - 1];
        }
      } else {
        while (k > 0 && digits[k - 1] == '0') --k;
      }
      negative = x < 0 && k > 0;
    }
  }

  const char sep = DecimalSeparator();
  char buf[64];
  char* out = buf;
  if (negative) *out++ = '-';
  if (exponent > p) {
    *out++ = digits[0];
    if (k > 1) {
      *out++ = sep;
      std::memcpy(out, digits + 1, static_cast<std::size_t>(k - 1));
      out += k - 1;
    }
    *out++ = 'E';
    out = WriteInt(out, exponent - 1);
    return std::string(buf, out);
  }
  int next = 0;  // first digit not yet written
  if (exponent <= 0) {
    *out++ = '0';
  } else {
    for (int i = 0; i < exponent; ++i) *out++ = i < k ? digits[next++] : '0';
  }
  if (d > 0) {
    *out++ = sep;
    int written = 0;
    if (exponent < 0) {
      for (; written < std::min(-exponent, d); ++written) *out++ = '0';
    }
    for (; next < k && written < d; ++written) *out++ = digits[next++];
    for (; written < d; ++written) *out++ = '0';
  }
  return std::string(buf, out);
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
