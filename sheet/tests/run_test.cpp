/*
 * Types a departure and legs through the fixture, runs the calculation with LaskenappiClick and
 * compares what it leaves in the table, the stored positions and the sheet's kept values. Row 0 is
 * the departure and each leg takes the next row; columns 10 to 15 are what the run fills in. The
 * run reads its input back from the table's texts, so expected numbers follow from the rounded
 * texts, not from what was typed. Floats are compared for exact equality, so a change in the order
 * or width of the arithmetic shows up here.
 */
#include <string>
#include <vector>

#include "sheet_fixture.h"

namespace sheet::testing {
namespace {

using Texts = std::vector<std::string>;

TEST_F(SheetTest, RunOnTheDepartureAloneRewritesItsPositions) {
  Depart("60", "30,5", "S", "025", "10,0", "E");
  // Blanking the cells first means that what is found in them afterwards was written by the run.
  // Column 12 stays empty, so the run fills in only the position on the departure row.
  v.setCell(10, 0, "");
  v.setCell(11, 0, "");
  v.setCell(12, 0, "");
  s.LaskenappiClick();
  EXPECT_EQ(Cells(0, 10, 12), (Texts{"S60°30,5'", "E25°10,0'", ""}));
  EXPECT_TRUE(v.isEnabled(Command::Lopetanappi));
}

TEST_F(SheetTest, LegDueNorth) {
  Depart("60", "00,0", "N", "025", "00,0", "E");
  EnterLeg({.aika = "0100", .matka = "10,0"});
  s.LaskenappiClick();
  EXPECT_EQ(Cells(1, 10, 15), (Texts{"N60°10,0'", "E25°0,0'", "1", "0,0°", "10,0", "10,00"}));
  EXPECT_EQ(s.PisteLati(1), 60.166668f);
  EXPECT_EQ(s.PisteLongi(1), 25.0f);
}

TEST_F(SheetTest, LegWithCourseAndCurrent) {
  Depart("60", "00,0", "N", "025", "00,0", "E");
  EnterLeg({.aika = "0100", .matka = "10,0", .ks = "045", .vs = "135", .vn = "2,0"});
  s.LaskenappiClick();
  // The 10 miles on 045 give 7,07' north, latitude 60.11785, which EdellinenLati holds. The
  // current, 2,0 for one hour towards 135, takes 1,41' back and leaves 60.09428.
  EXPECT_EQ(s.PisteLati(1), 60.0942802f);
  EXPECT_EQ(s.PisteLongi(1), 25.2834148f);
  EXPECT_EQ(s.arvot().EdellinenLati, 60.1178513f);
  EXPECT_EQ(s.Paasuunta(), 56.3258324f);
  EXPECT_EQ(s.LatiEro(), 0.0942802429f);
  EXPECT_EQ(s.Poikkeama(), 0.141505435f);
  EXPECT_EQ(Cells(1, 10, 15), (Texts{"N60°5,7'", "E25°17,0'", "1", "56,3°", "10,2", "10,20"}));
}

TEST_F(SheetTest, RunReadsTheLegFromItsRoundedTexts) {
  // 10 minutes are 0.1666667 h, but the table holds 0,17: the run divides by 0.17.
  Depart("60", "00,0", "N", "025", "00,0", "E");
  EnterLeg({.aika = "0010", .matka = "01,0"});
  s.LaskenappiClick();
  EXPECT_EQ(s.arvot().Aika, 0.17f);
  EXPECT_EQ(v.cell(15, 1), "5,88");  // 1 / 0.17, where 1 / (1/6) would give 6,00
}

TEST_F(SheetTest, ExactZeroOfAComputedPositionIsSouthAndWest) {
  Depart("00", "00,0", "N", "000", "00,0", "E");
  v.setText(Field::Aikaruutu, "0100");  // a leg of no distance, accepted by a second click
  s.OkarvotnappiClick();
  s.LaskenappiClick();
  // The same zero reads N and E on the departure row, where those letters were typed, but S and W
  // where the run computed it.
  EXPECT_EQ(Cells(0, 10, 11), (Texts{"N0°0,0'", "E0°0,0'"}));
  EXPECT_EQ(Cells(1, 10, 15), (Texts{"S0°0,0'", "W0°0,0'", "1", "90,0°", "0,0", "0,00"}));
}

TEST_F(SheetTest, RunningTwiceGivesTheSameTable) {
  Depart("59", "50,0", "N", "024", "10,0", "E");
  EnterLeg(
      {.aika = "0130", .matka = "12,0", .ks = "350", .eksyma = "-2 ", .vs = "090", .vn = "1,0"});
  EnterLeg({.aika = "0245", .matka = "17,5", .ks = "200", .eranto = "7  "});
  EnterLeg({.aika = "0015", .matka = "02,0", .ks = "270", .sorto = "-5 "});
  s.LaskenappiClick();
  const auto first = v.rows();
  s.LaskenappiClick();
  EXPECT_EQ(v.rows(), first);
}

TEST_F(SheetTest, RunStopsAtAnEmptyRow) {
  Depart("60", "00,0", "N", "025", "00,0", "E");
  EnterLeg({.aika = "0100", .matka = "10,0"});
  v.setText(Field::Kompassiruutu, "");
  EXPECT_THROW(s.OkarvotnappiClick(), nav::EConvertError);  // leaves row 2 empty
  EnterLeg({.aika = "0100", .matka = "10,0"});              // row 3
  ExpectThrows<nav::EConvertError>([&] { s.LaskenappiClick(); },
                                   "'' is not a valid floating point value");
  EXPECT_EQ(Cells(1, 10, 15), (Texts{"N60°10,0'", "E25°0,0'", "1", "0,0°", "10,0", "10,00"}));
  EXPECT_EQ(Cells(2, 0, 15), Texts(16, ""));
  // Row 3 holds a good leg, but the run ended at row 2 and did not reach it. Row 1 keeps its
  // results.
  EXPECT_EQ(Cells(3, 10, 15), Texts(6, ""));
  EXPECT_EQ(s.PisteLati(1), 60.166668f);
  EXPECT_EQ(s.PisteLati(2), 0.0f);
  EXPECT_FALSE(v.isEnabled(Command::Lopetanappi));  // states unchanged
  // Taking back the last two rows removes the empty one too, and the run goes through.
  s.PerunappiClick();
  s.PerunappiClick();
  s.LaskenappiClick();
  EXPECT_TRUE(v.isEnabled(Command::Lopetanappi));
}

TEST_F(SheetTest, SpeedDivisionByAZeroTimeTextEndsTheRun) {
  // A time that is not zero but is written as 0,00 in the table.
  Depart("60", "00,0", "N", "025", "00,0", "E");
  v.setText(Field::Aikaruutu, "0,1");
  v.setText(Field::Matkaruutu, "01,0");
  s.OkarvotnappiClick();
  ASSERT_EQ(v.cell(0, 1), "0,00");
  ExpectThrows<nav::EZeroDivide>([&] { s.LaskenappiClick(); }, "Floating point division by zero");
  // Position, course and distance are written before the speed is divided out, so only column 15
  // is left empty when the division fails.
  EXPECT_EQ(Cells(1, 10, 15), (Texts{"N60°1,0'", "E25°0,0'", "1", "0,0°", "1,0", ""}));
  EXPECT_EQ(s.PisteLati(1), nav::Store(60 + 1.0L / 60));
}

TEST_F(SheetTest, UndoneRowKeepsItsStoreIndexUntilRecomputed) {
  Depart("60", "00,0", "N", "025", "00,0", "E");
  EnterLeg({.aika = "0100", .matka = "10,0"});
  EnterLeg({.aika = "0100", .matka = "10,0"});
  s.LaskenappiClick();
  const float second = s.PisteLati(2);
  s.PerunappiClick();
  s.LaskenappiClick();
  EXPECT_EQ(v.rowCount(), 2);
  // The second run covers row 1 alone, and the stored position of row 2 stays from the run before.
  // The new leg on 180 then overwrites it: 10' back from 60°10' is 60°.
  EXPECT_EQ(s.PisteLati(2), second);
  EnterLeg({.aika = "0100", .matka = "10,0", .ks = "180"});
  s.LaskenappiClick();
  EXPECT_EQ(s.PisteLati(2), 60.0f);
}

TEST_F(SheetTest, RunLeavesRowSpeedAndRateAlone) {
  Depart("60", "00,0", "N", "025", "00,0", "E");
  EnterLeg({.aika = "0100", .matka = "10,0", .vn = "1,5"});
  EnterLeg({.aika = "0200", .matka = "30,0", .vn = "2,5"});
  v.setText(Field::Kompassiruutu, "x");  // makes the next click fail after step 1
  EXPECT_THROW(s.OkarvotnappiClick(), nav::EConvertError);
  s.PerunappiClick();  // Rivi back to 2
  s.LaskenappiClick();
  EXPECT_EQ(s.Rivi(), 2);
  EXPECT_EQ(s.arvot().Nopeus, 15.0f);
  EXPECT_EQ(s.arvot().VN, 2.5f);
  EXPECT_EQ(s.arvot().Aika, 2.0f);  // the last row's values stay in place
}

}  // namespace
}  // namespace sheet::testing
