/*
 * Checks the number texts in both directions: nav::LukuTeksti from an extended value to text,
 * nav::TekstiLuku from text to a value or an EConvertError, and then one through the other. Table
 * rows run as separate tests named through CaseName, while single tests cover what a row can't
 * show, such as the sign of a zero. Both conversions follow one decimal separator that outlasts a
 * test, so the fixture puts it in a known state around the tests that depend on it. Values are
 * compared exactly, except for a tolerance in the round trip.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <limits>
#include <string>

#include "nav/nav.h"

namespace {

using nav::Extended;

// Sets the comma before each test and again afterwards, because a test may switch to the full stop
// and that setting would otherwise carry over into the next test of the same process.
class CommaSeparator : public ::testing::Test {
 protected:
  void SetUp() override { nav::SetDecimalSeparator(','); }
  void TearDown() override { nav::SetDecimalSeparator(','); }
};

// One row for LukuTeksti: p bounds the significant digits and d is the number of decimals. With 3
// and 1, 123.45 keeps three digits and the decimal is filled with a zero, "123,0"; 999.95 rounds
// to 1000, whose four whole digits exceed p, and so becomes "1E3".
struct FixedCase {
  const char* name;
  Extended x;
  int p, d;
  const char* text;
};

// clang-format off
const FixedCase kFixed[] = {
  {"45 3,0", 45, 3, 0, "45"},
  {"0.5 3,0 ties away", 0.5L, 3, 0, "1"},
  {"2.5 3,0 ties away", 2.5L, 3, 0, "3"},
  {"-0.4 3,0 rounds to unsigned zero", -0.4L, 3, 0, "0"},
  {"-0.5 3,0", -0.5L, 3, 0, "-1"},
  {"359.5 3,0", 359.5L, 3, 0, "360"},
  {"999.5 3,0 exponent form", 999.5L, 3, 0, "1E3"},
  {"-1500 3,0", -1500, 3, 0, "-1,5E3"},
  {"0 3,1", 0, 3, 1, "0,0"},
  {"5.25 3,1", 5.25L, 3, 1, "5,3"},
  {"15.25 3,1", 15.25L, 3, 1, "15,3"},
  {"123.45 3,1 precision bounds the text", 123.45L, 3, 1, "123,0"},
  {"9.96 3,1", 9.96L, 3, 1, "10,0"},
  {"float -0.05 3,1", -0.05f, 3, 1, "-0,1"},
  {"float -0.04 3,1", -0.04f, 3, 1, "0,0"},
  {"999.95 3,1", 999.95L, 3, 1, "1E3"},
  {"125000 3,1", 125000, 3, 1, "1,25E5"},
  {"10.75 3,2", 10.75L, 3, 2, "10,80"},
  {"1.5 3,2", 1.5L, 3, 2, "1,50"},
  {"12.345 3,2", 12.345L, 3, 2, "12,30"},
  {"float 1/6 3,2", 1.0f / 6, 3, 2, "0,17"},
  {"99.996 3,2", 99.996L, 3, 2, "100,00"},
  {"100.65 3,2", 100.65L, 3, 2, "101,00"},
  {"-0.004 3,2", -0.004L, 3, 2, "0,00"},
  {"0.05 3,2", 0.05L, 3, 2, "0,05"},
  {"100000 3,2", 100000, 3, 2, "1E5"},
  {"12.25 4,1", 12.25L, 4, 1, "12,3"},
  {"-12.25 4,1", -12.25L, 4, 1, "-12,3"},
  {"float 123.45 4,1", 123.45f, 4, 1, "123,4"},
  {"negative zero 4,1", -0.0L, 4, 1, "0,0"},
  {"1234.5 4,1", 1234.5L, 4, 1, "1235,0"},
  {"9999.5 4,1", 9999.5L, 4, 1, "1E4"},
  {"12345 4,1", 12345, 4, 1, "1,235E4"},
  {"3.75 6,1", 3.75L, 6, 1, "3,8"},
  {"10800 6,1", 10800, 6, 1, "10800,0"},
  {"123456.75 6,1", 123456.75L, 6, 1, "123457,0"},
  {"999999.5 6,1", 999999.5L, 6, 1, "1E6"},
  // Beyond the table: tiny values, clamped precision, carries and non-finite values.
  {"0.0049 3,2 below the last decimal", 0.0049L, 3, 2, "0,00"},
  {"0.005 3,2 rounds up into the last decimal", 0.005L, 3, 2, "0,01"},
  {"1e-30 3,1", 1e-30L, 3, 1, "0,0"},
  {"-1e-30 3,0", -1e-30L, 3, 0, "0"},
  {"0.96 3,0", 0.96L, 3, 0, "1"},
  {"0.095 3,1", 0.095L, 3, 1, "0,1"},
  {"99.95 3,1", 99.95L, 3, 1, "100,0"},
  {"precision 1 counts as 2", 123, 1, 0, "1,2E2"},
  {"precision 30 counts as 18", 0.1L, 30, 2, "0,10"},
  {"3.4e38 3,1", 3.4e38L, 3, 1, "3,4E38"},
  {"1e-5 6,1", 1e-5L, 6, 1, "0,0"},
  {"infinity", std::numeric_limits<Extended>::infinity(), 3, 1, "INF"},
  {"minus infinity", -std::numeric_limits<Extended>::infinity(), 3, 1, "INF"},
  {"nan", std::numeric_limits<Extended>::quiet_NaN(), 3, 1, "NAN"},
};
// clang-format on

void PrintTo(const FixedCase& c, std::ostream* os) {
  *os << c.name;
}

// WithParamInterface adds only the parameter. TestWithParam would bring in ::testing::Test a
// second time, beside the one CommaSeparator already has.
class FixedText : public CommaSeparator, public ::testing::WithParamInterface<FixedCase> {};

TEST_P(FixedText, WritesTheTableText) {
  const FixedCase& c = GetParam();
  EXPECT_EQ(nav::LukuTeksti(c.x, c.p, c.d), c.text);
}

// GoogleTest allows only letters, digits and underscores in these names, so other characters
// become underscores: "0.5 3,0 ties away" gives 0_5_3_0_ties_away. Rows whose names differ only in
// punctuation would collide, and duplicate names are refused.
std::string CaseName(const char* name) {
  std::string s;
  // isalnum is undefined for a negative char, hence the cast.
  for (const char* p = name; *p; ++p) s += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return s;
}

INSTANTIATE_TEST_SUITE_P(Table, FixedText, ::testing::ValuesIn(kFixed),
                         [](const auto& info) { return CaseName(info.param.name); });

TEST_F(CommaSeparator, FixedTextUsesTheCurrentSeparator) {
  nav::SetDecimalSeparator('.');
  EXPECT_EQ(nav::LukuTeksti(12.25L, 4, 1), "12.3");
  EXPECT_EQ(nav::LukuTeksti(125000, 3, 1), "1.25E5");
}

// One row for TekstiLuku. The value counts only where valid is true; a refused row holds 0 as a
// filler.
struct ReadCase {
  const char* name;
  const char* text;
  bool valid;
  Extended value;
};

const Extended kInf = std::numeric_limits<Extended>::infinity();

// clang-format off
const ReadCase kRead[] = {
  {"decimal", "12,5", true, 12.5L},
  {"blanks around", "  12,5   ", true, 12.5L},
  {"leading zeros", "0012", true, 12},
  {"plus sign", "+5", true, 5},
  {"minus sign", "-5", true, -5},
  {"full stop where comma is the separator", "12.5", false, 0},
  {"empty", "", false, 0},
  {"blanks only", "   ", false, 0},
  {"lone separator between blanks", " , ", true, 0},
  {"lone plus", "+", false, 0},
  {"lone minus", "-", false, 0},
  {"two minus signs", "--5", false, 0},
  {"blank as thousands separator", "1 000", false, 0},
  {"tab before", "\t5", false, 0},
  {"exponent without digits", "5E", true, 5},
  {"small exponent", "1e-2", true, 0.01L},
  {"exponent without mantissa", "e5", false, 0},
  {"exponent form written by the program", "1,25E5", true, 125000},
  {"exponent 500", "1E500", true, 1e500L},
  {"exponent digit left over", "1E5000", false, 0},
  {"beyond the extended range", "1E4933", false, 0},
  {"two separators", "1,2,3", false, 0},
  {"minutes with an empty middle position", "5 , ", false, 0},
  {"empty minutes field", "  , ", true, 0},
  {"minutes field with an empty first position", " 5, ", true, 5},
  {"sign, blank, digit", "- 5", false, 0},
  {"time with a blank inside", "1 30", false, 0},
  {"three-digit field holding 0", "0  ", true, 0},
  {"minutes 59,9", "59,9", true, 59.9L},
  {"trailing separator", "5,", true, 5},
  {"fraction only", ",5", true, 0.5L},
  {"exponent plus sign", "2E+3", true, 2000},
  {"upper range", "1,1E4932", true, 1.1e4932L},
  {"tiny becomes subnormal or zero", "1E-4999", true, 0},
  {"twenty digits", "12345678901234567890", true, 12345678901234567890.0L},
  {"many fraction digits", "0,1000000000000000000000000001", true, 0.1000000000000000000000000001L},
  {"non-ASCII letter", "5\xC3\xA4", false, 0},
  {"trailing letter", "5x", false, 0},
};
// clang-format on

void PrintTo(const ReadCase& c, std::ostream* os) {
  *os << c.name;
}

class Reading : public CommaSeparator, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(Reading, AcceptsOrRefusesTheText) {
  const ReadCase& c = GetParam();
  if (c.valid) {
    // Exact equality, so the last bit of the extended value matters. It can't tell -0 from 0,
    // which is why MinusBeforeZeroGivesNegativeZero looks at the sign bit.
    EXPECT_EQ(nav::TekstiLuku(c.text), c.value);
  } else {
    // EXPECT_THROW would check only the type; here the message must also quote the text unchanged,
    // blanks included.
    try {
      nav::TekstiLuku(c.text);
      FAIL() << "read as a number";
    } catch (const nav::EConvertError& e) {
      EXPECT_EQ(std::string(e.what()),
                "'" + std::string(c.text) + "' is not a valid floating point value");
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Table, Reading, ::testing::ValuesIn(kRead),
                         [](const auto& info) { return CaseName(info.param.name); });

TEST_F(CommaSeparator, MinusBeforeZeroGivesNegativeZero) {
  const Extended z = nav::TekstiLuku("-,");
  EXPECT_EQ(z, 0);
  EXPECT_TRUE(std::signbit(z));
  // The sign stays in the value read but is dropped from the text written.
  EXPECT_EQ(nav::LukuTeksti(z, 4, 1), "0,0");
  EXPECT_TRUE(std::signbit(nav::TekstiLuku(" -0 ")));
}

TEST_F(CommaSeparator, FullStopSeparatorRefusesMaskCommas) {
  nav::SetDecimalSeparator('.');
  EXPECT_EQ(nav::TekstiLuku("12.5"), 12.5L);
  EXPECT_THROW(nav::TekstiLuku("12,5"), nav::EConvertError);
  EXPECT_THROW(nav::TekstiLuku("00,0"), nav::EConvertError);
}

TEST_F(CommaSeparator, NearestExtendedValueForShortTexts) {
  // value × 10^-f with an exact power: one rounding, so the nearest extended value.
  EXPECT_EQ(nav::TekstiLuku("0,1"), 0.1L);
  EXPECT_EQ(nav::TekstiLuku("123,45"), 123.45L);
  EXPECT_EQ(nav::TekstiLuku("0,0000000000000000000000001"), 1e-25L);
  EXPECT_EQ(nav::TekstiLuku("1E27"), 1e27L);
  // 10^27 is the last power of ten a 64-bit significand holds exactly, since 5^27 is below 2^64
  // and 5^28 is not. 10^40 is past that limit, yet the result must still equal the compiler's
  // value.
  EXPECT_EQ(nav::TekstiLuku("1E-40"), 1e-40L);
}

// Every fixed text the program writes reads back to the value it shows.
TEST_F(CommaSeparator, WrittenTextsReadBack) {
  const int kPairs[][2] = {{3, 0}, {3, 1}, {3, 2}, {4, 1}, {6, 1}};
  const Extended kValues[] = {0,       0.04L,   0.05L,  1.0L / 6, 9.96L,   59.95L, 99.95L,
                              123.45L, 359.5L,  999.5L, 1234.5L,  9999.5L, 125000, 999999.5L,
                              1e7L,    3.4e38L, -0.05L, -12.25L,  -1500,   1e-20L};
  for (const auto& pd : kPairs) {
    for (Extended x : kValues) {
      // Each value is tried as given and after rounding to float, which can move it off the short
      // decimal: 0.05 becomes about 0.0500000007.
      for (Extended v : {x, static_cast<Extended>(static_cast<float>(x))}) {
        const std::string t = nav::LukuTeksti(v, pd[0], pd[1]);
        const Extended back = nav::TekstiLuku(t);
        // Writing the value just read must give the same text again. The value itself may differ
        // from v, as the digits rounded away are lost.
        EXPECT_EQ(nav::LukuTeksti(back, pd[0], pd[1]), t) << t;
        // The 1 % covers rounding to three or more significant digits, at most 0.5 %, and the
        // second term covers the last decimal: 0.04 with no decimals is written "0", which is
        // within 0.0004 + 1.
        EXPECT_NEAR(static_cast<double>(back), static_cast<double>(v),
                    std::fabs(static_cast<double>(v)) * 0.01 + std::pow(10.0, -pd[1]))
            << t;
      }
    }
  }
}

TEST(IntTeksti, DecimalTextOfIntegers) {
  EXPECT_EQ(nav::IntTeksti(0), "0");
  EXPECT_EQ(nav::IntTeksti(12), "12");
  EXPECT_EQ(nav::IntTeksti(-7), "-7");
  // The smallest int is built by subtraction because 2147483648 doesn't fit an int. For the same
  // reason a conversion that negates first would overflow on this value.
  EXPECT_EQ(nav::IntTeksti(-2147483647 - 1), "-2147483648");
}

}  // namespace
