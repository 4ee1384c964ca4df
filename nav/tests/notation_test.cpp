/*
 * Pins the program's texts for positions, courses, distances and hours, and the conversion of a
 * typed hhmm number to hours, to literal expected values. Hours are compared exactly as floats, so
 * a second rounding on the way would show.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "nav/nav.h"

namespace {

class Notation : public ::testing::Test {
 protected:
  // The separator is process-wide, so it is set before each test rather than trusted to be left as
  // a comma.
  void SetUp() override { nav::SetDecimalSeparator(','); }
};

// Minutes that round up are not carried: 10.99999 leaves 59.9994 minutes, written 60,0 under 10
// degrees.
TEST_F(Notation, PositionTexts) {
  struct {
    const char* letter;
    float x;
    const char* text;
  } const cases[] = {
      {"N", 10.99999f, "N10\u00B060,0'"},      {"N", 60.5f, "N60\u00B030,0'"},
      {"S", -33.1f, "S33\u00B06,0'"},          {"N", 0.0f, "N0\u00B00,0'"},
      {"E", 180.0f, "E180\u00B00,0'"},         {"E", 24.95f, "E24\u00B057,0'"},
      {"S", -60.508335f, "S60\u00B030,5'"},    {"E", 25.166666f, "E25\u00B010,0'"},
      {"E", 5392.4458f, "E5,39E3\u00B026,7'"},
  };
  for (const auto& c : cases) EXPECT_EQ(nav::PaikkaTeksti(c.letter, c.x), c.text) << c.x;
}

TEST_F(Notation, CourseTexts) {
  EXPECT_EQ(nav::SuuntaTeksti(45), "45,0\u00B0");
  EXPECT_EQ(nav::SuuntaTeksti(359.96f), "360,0\u00B0");
  EXPECT_EQ(nav::SuuntaTeksti(0.04f), "0,0\u00B0");
  EXPECT_EQ(nav::SuuntaTeksti(360), "360,0\u00B0");
}

TEST_F(Notation, DistanceTexts) {
  EXPECT_EQ(nav::MatkaTeksti(0, 1), "60,0");
  // hypot(0.05, 0.05) is 0.0707 degrees, times 60 gives 4.24 miles.
  EXPECT_EQ(nav::MatkaTeksti(0.05f, 0.05f), "4,2");
  EXPECT_EQ(nav::MatkaTeksti(1.5f, -2), "150,0");
  EXPECT_EQ(nav::MatkaTeksti(0, 0), "0,0");
}

TEST_F(Notation, TimeFieldTable) {
  struct {
    const char* text;
    float hours;
    const char* cell;
  } const cases[] = {
      {"0130", 1.5f, "1,50"},         {"0045", 0.75f, "0,75"},       {"0010", 0.16666667f, "0,17"},
      {"0001", 0.016666668f, "0,02"}, {"1220", 12.333333f, "12,30"}, {"0090", 1.5f, "1,50"},
      {"0199", 2.65f, "2,65"},        {"9999", 100.65f, "101,00"},   {"0000", 0.0f, "0,00"},
      {"013", 0.21666667f, "0,22"},
  };
  // Minutes above 59 count on: 9999 is 99 + 99/60 = 100.65 hours, and three significant digits
  // make that 101,00.
  for (const auto& c : cases) {
    const float h = nav::TuntiAika(nav::TekstiLuku(c.text));
    EXPECT_EQ(h, c.hours) << c.text;
    EXPECT_EQ(nav::LukuTeksti(h, 3, 2), c.cell) << c.text;
  }
}

// All that the four-digit time field can hold gives the float nearest hh + mm/60.
TEST_F(Notation, TimeIsTheNearestFloatForEveryFieldValue) {
  for (int v = 0; v <= 9999; ++v) {
    const long double exact = v / 100 + (v % 100) / 60.0L;
    ASSERT_EQ(nav::TuntiAika(v), static_cast<float>(exact)) << v;
  }
}

TEST_F(Notation, TimeTooLargeForAFloatOverflows) {
  // 1E50 fits the extended format, so reading succeeds and the float store overflows.
  EXPECT_THROW(nav::TuntiAika(nav::TekstiLuku("1E50")), nav::EOverflow);
}

}  // namespace
