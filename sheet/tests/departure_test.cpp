/*
 * Checks how the typed departure becomes the route's starting point and what is left behind when a
 * text does not read. Leaving a field runs its exit check, which corrects the text in the window;
 * accepting then reads the texts, forms signed degrees and puts them into the working values, row
 * 0 of the table and point 0 of the route store. The two steps are independent, so accepting
 * without the exit checks takes the texts uncorrected. The failure tests fix the order of the
 * steps, since what was written before the throw stays.
 */
#include <cmath>
#include <ostream>
#include <string>

#include "sheet_fixture.h"

namespace sheet::testing {
namespace {

TEST_F(SheetTest, AcceptsTheDepartureIntoRowZeroAndTheRouteStore) {
  Depart("60", "30,5", "S", "025", "10,0", "E");
  const Arvot& a = s.arvot();
  // 60 + 30.5/60 = 60.508333, negated for south. The floats are compared exactly, so a change in
  // how the sum is rounded can fail this.
  EXPECT_EQ(a.LahtoLati, -60.5083333f);
  EXPECT_EQ(a.LahtoLongi, 25.1666667f);
  EXPECT_EQ(v.cell(10, 0), "S60°30,5'");
  EXPECT_EQ(v.cell(11, 0), "E25°10,0'");
  EXPECT_EQ(v.cell(12, 0), "0");
  // Columns 0 to 9, ten cells, stay empty in the departure's row.
  EXPECT_EQ(Cells(0, 0, 9), std::vector<std::string>(10, ""));
  EXPECT_EQ(s.PisteLati(0), a.LahtoLati);
  EXPECT_EQ(s.PisteLongi(0), a.LahtoLongi);
  EXPECT_EQ(a.PaikkaLati, a.LahtoLati);
  EXPECT_EQ(a.PaikkaLongi, a.LahtoLongi);
  EXPECT_EQ(s.Rivi(), 0);
  EXPECT_EQ(v.rowCount(), 1);
}

TEST_F(SheetTest, WestAndSouthAreNegative) {
  Depart("12", "06,0", "S", "170", "30,0", "W");
  // 12 + 6/60 = 12.1 and 170 + 30/60 = 170.5, both negated. The cells drop the leading zero of the
  // minutes: "06,0" is shown as 6,0.
  EXPECT_EQ(s.arvot().LahtoLati, -12.1f);
  EXPECT_EQ(s.arvot().LahtoLongi, -170.5f);
  EXPECT_EQ(v.cell(10, 0), "S12°6,0'");
  EXPECT_EQ(v.cell(11, 0), "W170°30,0'");
}

TEST_F(SheetTest, ZeroSouthIsStoredAsZeroAndShownNorth) {
  Depart("00", "00,0", "S", "000", "00,0", "W");
  EXPECT_EQ(s.arvot().LahtoLati, 0.0f);
  // Negating zero gives -0.0f, which compares equal to 0.0f, so the line above cannot tell them
  // apart; only the sign bit can.
  EXPECT_FALSE(std::signbit(s.arvot().LahtoLati));
  EXPECT_EQ(v.cell(10, 0), "N0°0,0'");
  EXPECT_EQ(v.cell(11, 0), "E0°0,0'");
}

TEST_F(SheetTest, UnselectedListsMeanNorthAndEast) {
  Depart("45", "00,0", "", "010", "00,0", "");
  EXPECT_EQ(s.arvot().LahtoLati, 45.0f);
  EXPECT_EQ(s.arvot().LahtoLongi, 10.0f);
}

TEST_F(SheetTest, AcceptWithoutExitChecksTakesMinutesAsTyped) {
  // Enter in a field clicks the accept-departure button with no exit check.
  v.setText(Field::Lahtolatias, "60");
  v.setText(Field::Lahtolatimin, "75,0");
  s.OklahtoClick();
  // 60 + 75/60 = 61.25: the minutes carry into the degrees. The exit check would have cut them to
  // 59,9 first, and accepting does not rewrite the field.
  EXPECT_EQ(s.arvot().LahtoLati, 61.25f);
  EXPECT_EQ(v.text(Field::Lahtolatimin), "75,0");
}

TEST_F(SheetTest, NewDepartureReplacesRowZeroAndKeepsTheLegs) {
  Depart("60", "00,0", "N", "025", "00,0", "E");
  EnterLeg(Leg{});
  EnterLeg(Leg{});
  s.LaskenappiClick();
  // Taken after the run, so that it holds calculated cells; the new departure must leave them
  // alone although they no longer follow from it.
  const auto leg1 = Cells(1, 0, 15);
  Depart("10", "00,0", "S", "005", "00,0", "W");
  EXPECT_EQ(v.rowCount(), 3);
  EXPECT_EQ(s.Rivi(), 2);
  EXPECT_EQ(v.cell(10, 0), "S10°0,0'");
  EXPECT_EQ(s.PisteLati(0), -10.0f);
  EXPECT_EQ(Cells(1, 0, 15), leg1);
  EXPECT_EQ(s.PisteLati(1), 60.166668f);  // until the next run
}

// Exit checks of the departure fields: (field left, degrees text, typed text, text after).
struct ExitCase {
  const char* name;
  Field field;
  // Typed into the degrees field of the same coordinate before the check; "" leaves that field
  // alone.
  const char* degrees;
  const char* typed;
  const char* after;
};

void PrintTo(const ExitCase& c, std::ostream* os) {
  *os << c.name;
}

// Limits are tried on both sides: 90 and 180 degrees stay while 95 and 181 are cut back. At
// exactly 90 or 180 degrees the minutes must be 00,0, since more would pass the end of the scale;
// at 89 and 179 they stay.
const ExitCase kExitCases[] = {
    {"Latitude95To90", Field::Lahtolatias, "", "95", "90"},
    {"Latitude90Stays", Field::Lahtolatias, "", "90", "90"},
    {"LatitudeMinutes75To599", Field::Lahtolatimin, "60", "75,0", "59,9"},
    {"LatitudeMinutes599Stays", Field::Lahtolatimin, "60", "59,9", "59,9"},
    {"LatitudeMinutesAt90ForcedTo00", Field::Lahtolatimin, "90", "45,0", "00,0"},
    {"LatitudeMinutesAt89Stay", Field::Lahtolatimin, "89", "45,0", "45,0"},
    {"Longitude181To180", Field::Lahtolonas, "", "181", "180"},
    {"Longitude180Stays", Field::Lahtolonas, "", "180", "180"},
    {"LongitudeMinutes60To599", Field::Lahtolonmin, "010", "60,0", "59,9"},
    {"LongitudeMinutesAt180ForcedTo00", Field::Lahtolonmin, "180", "59,9", "00,0"},
    {"LongitudeMinutesAt179Stay", Field::Lahtolonmin, "179", "59,9", "59,9"},
};

class DepartureExit : public SheetTest, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(DepartureExit, CorrectsTheField) {
  const ExitCase& c = GetParam();
  const bool lati = c.field == Field::Lahtolatias || c.field == Field::Lahtolatimin;
  if (*c.degrees) v.setText(lati ? Field::Lahtolatias : Field::Lahtolonas, c.degrees);
  v.setText(c.field, c.typed);
  switch (c.field) {
    case Field::Lahtolatias:
      s.LahtolatiasExit();
      break;
    case Field::Lahtolatimin:
      s.LahtolatiminExit();
      break;
    case Field::Lahtolonas:
      s.LahtolonasExit();
      break;
    // The table's one remaining field, Lahtolonmin.
    default:
      s.LahtolonminExit();
  }
  EXPECT_EQ(v.text(c.field), c.after);
}

INSTANTIATE_TEST_SUITE_P(Fields, DepartureExit, ::testing::ValuesIn(kExitCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Cutting 95 to 90 leaves 90 degrees with 45,0 minutes in the window; the rule that ties the two
// together runs only when the minutes are left.
TEST_F(SheetTest, DegreesCheckNeverTouchesTheMinutes) {
  v.setText(Field::Lahtolatimin, "45,0");
  s.LahtolatiminExit();
  v.setText(Field::Lahtolatias, "95");
  s.LahtolatiasExit();
  EXPECT_EQ(v.text(Field::Lahtolatias), "90");
  EXPECT_EQ(v.text(Field::Lahtolatimin), "45,0");
  s.LahtolatiminExit();  // leaving the minutes again clears them
  EXPECT_EQ(v.text(Field::Lahtolatimin), "00,0");
}

TEST_F(SheetTest, FailedMinutesCheckKeepsTheLimitAlreadyWritten) {
  v.setText(Field::Lahtolatimin, "75,0");
  v.setText(Field::Lahtolatias, "6x");
  // The check first cuts 75,0 to 59,9 and only then reads the degrees, where "6x" throws; the cut
  // is not taken back.
  ExpectThrows<nav::EConvertError>([&] { s.LahtolatiminExit(); },
                                   "'6x' is not a valid floating point value");
  EXPECT_EQ(v.text(Field::Lahtolatimin), "59,9");
}

TEST_F(SheetTest, FailedDegreesCheckChangesNothing) {
  v.setText(Field::Lahtolonas, "1 80");
  // The degrees are read before anything is written, so the blank inside the number stops the
  // check with the text as typed.
  ExpectThrows<nav::EConvertError>([&] { s.LahtolonasExit(); },
                                   "'1 80' is not a valid floating point value");
  EXPECT_EQ(v.text(Field::Lahtolonas), "1 80");
}

TEST_F(SheetTest, FailedAcceptKeepsTheLatitudeAlreadyStored) {
  Depart("10", "00,0", "N", "010", "00,0", "E");
  EnterLeg(Leg{});
  s.LopetanappiClick();  // print on
  v.setText(Field::Lahtolatias, "20");
  // The decimal point does not read while the comma is the separator. The latitude has been stored
  // by then, so 20 replaces 10, while the longitude, row 0 and the route store keep the old
  // departure.
  v.setText(Field::Lahtolonmin, "12.5");
  ExpectThrows<nav::EConvertError>([&] { s.OklahtoClick(); },
                                   "'12.5' is not a valid floating point value");
  // A successful accept ends at the last leg's row instead, as the test of a new departure over
  // two legs shows.
  EXPECT_EQ(s.Rivi(), 0);
  EXPECT_EQ(s.arvot().LahtoLati, 20.0f);
  EXPECT_EQ(s.arvot().LahtoLongi, 10.0f);
  EXPECT_EQ(v.cell(10, 0), "N10°0,0'");  // the row is not rewritten
  EXPECT_EQ(s.PisteLati(0), 10.0f);
  // Print is switched off only by an accept that goes through.
  EXPECT_TRUE(v.isEnabled(Command::Tulostalaskenta1));
}

TEST_F(SheetTest, FailedAcceptOnTheLatitudeStoresNothing) {
  Depart("10", "00,0", "N", "010", "00,0", "E");
  // The empty minutes throw before the latitude is formed, so the earlier 10 degrees stay in the
  // working values.
  v.setText(Field::Lahtolatimin, "");
  ExpectThrows<nav::EConvertError>([&] { s.OklahtoClick(); },
                                   "'' is not a valid floating point value");
  EXPECT_EQ(s.arvot().LahtoLati, 10.0f);
}

}  // namespace
}  // namespace sheet::testing
