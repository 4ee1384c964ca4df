#include "nav/real.h"

#include <cmath>

#include "nav/errors.h"

namespace nav {

namespace {
// The smallest magnitude that rounds past FLT_MAX: the midpoint between FLT_MAX and 2^128,
// which rounds (to even) up to 2^128.
constexpr Extended kFloatOverflow = 0x1.ffffffp127L;
}  // namespace

float Store(Extended x) {
  if (std::isnan(x)) throw EInvalidOp();
  if (std::fabs(x) >= kFloatOverflow) throw EOverflow();
  return static_cast<float>(x);
}

Extended Divide(Extended a, Extended b) {
  if (b == 0) {
    if (a == 0 || std::isnan(a)) throw EInvalidOp();
    throw EZeroDivide();
  }
  if (std::isinf(a) && std::isinf(b)) throw EInvalidOp();
  const Extended q = a / b;
  if (std::isinf(q) && std::isfinite(a)) throw EOverflow();
  return q;
}

Extended Cos(Extended x) {
  return std::fabs(x) >= kTrigLimit ? 0.0L : std::cos(x);
}

Extended Sin(Extended x) {
  return std::fabs(x) >= kTrigLimit ? 0.0L : std::sin(x);
}

Extended WholePart(Extended x) {
  return std::trunc(x);
}

Extended FractionPart(Extended x) {
  return x - std::trunc(x);
}

}  // namespace nav
