/*
 * Checks the guarded floating-point helpers: rounding to float with a range check, division that
 * throws instead of giving infinity or NaN, sine and cosine with a cut-off, and splitting a number
 * at its point. The tests keep no state between them, and several try both sides of a limit.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

#include "nav/nav.h"

namespace {

using nav::Extended;

TEST(Store, RoundsOnceToNearestFloatTiesToEven) {
  EXPECT_EQ(nav::Store(1.0L / 3), 1.0f / 3);
  // 1 + 2^-24 lies halfway between 1 and the next float: ties go to the even one.
  EXPECT_EQ(nav::Store(1.0L + 0x1p-24L), 1.0f);
  // One and a half steps above 1 is a tie as well, but here the even neighbour is the upper one.
  EXPECT_EQ(nav::Store(1.0L + 0x1.8p-23L), 1.0f + 0x1p-22f);
  EXPECT_EQ(nav::Store(FLT_MAX), FLT_MAX);
}

TEST(Store, TooLargeForAFloatRaisesOverflow) {
  // Just below the midpoint between FLT_MAX and 2^128 still rounds to FLT_MAX.
  EXPECT_EQ(nav::Store(0x1.fffffefffffffffep127L), FLT_MAX);
  // The exact midpoint: ties to even would give 2^128, which a float can't hold.
  EXPECT_THROW(nav::Store(0x1.ffffffp127L), nav::EOverflow);
  EXPECT_THROW(nav::Store(-1e39L), nav::EOverflow);
  try {
    nav::Store(1e300L);
    FAIL();
  } catch (const nav::Exception& e) {
    EXPECT_STREQ(e.what(), "Floating point overflow");
  }
}

// An infinity can only come from an extended operation that overflowed, a NaN from an
// invalid one: neither is ever stored.
TEST(Store, InfinityIsAnOverflowAndNaNAnInvalidOperation) {
  constexpr Extended kInf = std::numeric_limits<Extended>::infinity();
  EXPECT_THROW(nav::Store(kInf), nav::EOverflow);
  EXPECT_THROW(nav::Store(-kInf), nav::EOverflow);
  EXPECT_THROW(nav::Store(std::numeric_limits<Extended>::quiet_NaN()), nav::EInvalidOp);
  EXPECT_THROW(nav::Store(-std::numeric_limits<Extended>::quiet_NaN()), nav::EInvalidOp);
  // Infinity minus infinity is NaN, so this counts as invalid, not as overflow.
  EXPECT_THROW(nav::Store(kInf - kInf), nav::EInvalidOp);
}

TEST(Store, UnderflowPassesSilently) {
  // Less than half the smallest subnormal, 2^-149, so it rounds to zero without an error.
  EXPECT_EQ(nav::Store(1e-50L), 0.0f);
  EXPECT_EQ(nav::Store(0x1p-149L), 0x1p-149f);
}

TEST(Divide, ZeroDivisorRaisesTheRightError) {
  EXPECT_EQ(nav::Divide(1, 4), 0.25L);
  try {
    nav::Divide(12, 0);
    FAIL();
  } catch (const nav::EZeroDivide& e) {
    EXPECT_STREQ(e.what(), "Floating point division by zero");
  }
  try {
    nav::Divide(0, 0);
    FAIL();
  } catch (const nav::EInvalidOp& e) {
    EXPECT_STREQ(e.what(), "Invalid floating point operation");
  }
  // A negative zero is still a zero dividend.
  EXPECT_THROW(nav::Divide(-0.0L, 0), nav::EInvalidOp);
}

TEST(CosSin, ArgumentsFromTwoToTheSixtyThreeGiveZero) {
  EXPECT_EQ(nav::Cos(0x1p63L), 0.0L);
  EXPECT_EQ(nav::Sin(-0x1p63L), 0.0L);
  EXPECT_EQ(nav::Cos(1e30L), 0.0L);
  // The largest extended value below 2^63 is still computed.
  EXPECT_NE(nav::Cos(0x1.fffffffffffffffep62L), 0.0L);
  EXPECT_EQ(nav::Cos(0), 1.0L);
}

TEST(WholeAndFraction, TruncateTowardZeroAndKeepTheSign) {
  EXPECT_EQ(nav::WholePart(-2.5L), -2.0L);
  // Rounding down would give -3 and 0.5 instead.
  EXPECT_EQ(nav::FractionPart(-2.5L), -0.5L);
  EXPECT_EQ(nav::WholePart(60.5L), 60.0L);
  EXPECT_EQ(nav::FractionPart(60.5L), 0.5L);
}

TEST(DegreeDivisor, IsOneEightyOverPi) {
  EXPECT_EQ(static_cast<double>(nav::kDegreeDivisor), 57.29577951308232);
  // Doubles near 180 lie 2.8e-14 apart, so this tolerance demands exactly 180.
  EXPECT_NEAR(static_cast<double>(nav::kDegreeDivisor * std::acos(-1.0L)), 180.0, 1e-15);
}

}  // namespace
