/*
 * Checks how a leg is typed, corrected and accepted into the table. The tests write texts to the
 * view `v`, run exit or click methods of `s`, and read the outcome from the working values, the
 * field texts and the table row. Leaving a field converts its text, corrects it where a limit is
 * passed and keeps the value. The accept click appends a row, reads time, distance and compass in
 * that order, derives the other values and only then fills the cells, so a failure midway keeps
 * the steps done before it.
 */
#include <ostream>
#include <string>
#include <vector>

#include "sheet_fixture.h"

namespace sheet::testing {
namespace {

using Texts = std::vector<std::string>;

TEST_F(SheetTest, AcceptsALegWithItsDerivedValues) {
  Depart("60", "00,0", "N", "025", "00,0", "E");
  // The corrections sum to 350 - 2 + 5 + 10 = 363, which becomes 3. The time 0130 is 1.5 hours, so
  // the speed is 12 / 1.5 = 8 and the drift 1.0 * 1.5 = 1.5.
  EnterLeg({"0130", "12,0", "350", "-2 ", "5  ", "10 ", "090", "1,0"});
  EXPECT_EQ(v.rowCount(), 2);
  EXPECT_EQ(s.Rivi(), 1);
  EXPECT_EQ(Cells(1, 0, 9),
            (Texts{"1,50", "12,0", "350", "-2", "5", "10", "3", "90", "1,0", "1,5"}));
  // Acceptance leaves columns 10 to 15 empty; the calculation run fills them later.
  EXPECT_EQ(Cells(1, 10, 15), Texts(6, ""));
  EXPECT_EQ(v.text(Field::Nopeusruutu), "8,0");
  const Arvot& a = s.arvot();
  EXPECT_EQ(a.Aika, 1.5f);
  EXPECT_EQ(a.Nopeus, 8.0f);
  EXPECT_EQ(a.TS, 3.0f);
  EXPECT_EQ(a.VM, 1.5f);
  // The division runs at long double and is narrowed once, so exact equality can be demanded;
  // dividing in float could differ in the last bit.
  EXPECT_EQ(a.TSRad, nav::Store(3.0L / nav::kDegreeDivisor));
  EXPECT_EQ(a.VSRad, nav::Store(90.0L / nav::kDegreeDivisor));
  // The fields keep their texts for the next leg.
  EXPECT_EQ(v.text(Field::Kompassiruutu), "350");
}

// True course from compass course and the three corrections, brought into range once.
struct CourseCase {
  // Becomes part of the test name, so it must be unique in the table and hold only letters, digits
  // and underscores.
  const char* name;
  Leg leg;
  const char* ts;
};

// googletest finds this through the argument's namespace; without it a failure would show the case
// as raw bytes.
void PrintTo(const CourseCase& c, std::ostream* os) {
  *os << c.name;
}

// A sum below 0 gains 360 and one above 360 loses it: 0 - 10 = -10 gives 350, 360 + 99 + 99 + 45 =
// 603 gives 243, and 0 - 99 - 99 - 45 = -243 gives 117. Exactly 360 counts as in range.
const CourseCase kCourses[] = {
    {"Compass0Deviation10WestGives350", {.ks = "0  ", .eksyma = "-10"}, "350"},
    {"AllCorrectionsEastFrom360Gives243",
     {.ks = "360", .eksyma = "99 ", .eranto = "99 ", .sorto = "45 "},
     "243"},
    {"AllCorrectionsWestFrom0Gives117",
     {.ks = "0  ", .eksyma = "-99", .eranto = "-99", .sorto = "-45"},
     "117"},
    {"Exactly360Stays", {.ks = "350", .eksyma = "10 "}, "360"},
};

class TrueCourse : public SheetTest, public ::testing::WithParamInterface<CourseCase> {};

TEST_P(TrueCourse, IsWrittenInColumnSix) {
  EnterLeg(GetParam().leg);
  EXPECT_EQ(v.cell(6, 1), GetParam().ts);
}

INSTANTIATE_TEST_SUITE_P(Corrections, TrueCourse, ::testing::ValuesIn(kCourses),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SheetTest, MinutesAboveFiftyNineCountAsTime) {
  // The last two digits are minutes without an upper limit: 0 + 90 / 60 = 1.5 hours, and 3 / 1.5 =
  // 2.
  EnterLeg({.aika = "0090", .matka = "03,0"});
  EXPECT_EQ(v.cell(0, 1), "1,50");
  EXPECT_EQ(v.text(Field::Nopeusruutu), "2,0");
}

TEST_F(SheetTest, DistanceLeftWithoutTimeUsesATinyTime) {
  v.setText(Field::Matkaruutu, "12,0");
  s.MatkaruutuExit();
  EXPECT_EQ(s.arvot().Aika, 0.0001f);
  EXPECT_EQ(v.tag(Flag::Matkaruutu), 1);
  EXPECT_EQ(v.tag(Flag::Aikaruutu), 0);
  s.NopeusruutuExit();
  // 12 / 0.0001 = 120000, shown with an exponent.
  EXPECT_EQ(v.text(Field::Nopeusruutu), "1,2E5");
}

TEST_F(SheetTest, ValueGivenFlagsFollowTheStoredValues) {
  // One minute is stored as 1 / 60 hour, which is small but not zero, so it sets the flag.
  v.setText(Field::Aikaruutu, "0001");
  s.AikaruutuExit();
  EXPECT_EQ(v.tag(Flag::Aikaruutu), 1);
  v.setText(Field::Aikaruutu, "0000");
  s.AikaruutuExit();
  EXPECT_EQ(v.tag(Flag::Aikaruutu), 0);
  v.setText(Field::Matkaruutu, "00,1");
  s.MatkaruutuExit();
  EXPECT_EQ(v.tag(Flag::Matkaruutu), 1);
  v.setText(Field::Matkaruutu, "00,0");
  s.MatkaruutuExit();
  EXPECT_EQ(v.tag(Flag::Matkaruutu), 0);
}

TEST_F(SheetTest, FocusTestAsksForTimeThenDistance) {
  s.LahtolatiasChange();
  // Time is asked for before distance, so with both missing only the first notice appears.
  ExpectThrows<Huomautus>([&] { s.OkarvotnappiEnter(); }, "Anna aika!");
  v.setText(Field::Aikaruutu, "0100");
  s.AikaruutuExit();
  ExpectThrows<Huomautus>([&] { s.OkarvotnappiEnter(); }, "Anna matka!");
  EXPECT_FALSE(v.isEnabled(Command::Okarvotnappi));
  v.setText(Field::Matkaruutu, "05,0");
  s.MatkaruutuExit();
  s.OkarvotnappiEnter();
  // The command comes on once both fields have been left with a value; the two refusals did not
  // turn it on.
  EXPECT_TRUE(v.isEnabled(Command::Okarvotnappi));
}

TEST_F(SheetTest, NoticeIsTheProgramsOwnException) {
  try {
    s.OkarvotnappiEnter();
    FAIL();
  } catch (const nav::Exception& e) {
    // Caught through the base class on purpose: handlers for nav::Exception must also receive
    // notices, and the cast shows that the object is still a Huomautus.
    EXPECT_NE(dynamic_cast<const Huomautus*>(&e), nullptr);
  }
}

// Exit checks of the leg fields: (typed, text after, value kept).
struct LimitCase {
  const char* name;
  Field field;
  // The exit method and the working value it fills are member pointers, so one test body serves
  // all the fields.
  void (Laskenta::*exit)();
  float Arvot::*value;
  const char* typed;
  const char* after;
  float kept;
};

void PrintTo(const LimitCase& c, std::ostream* os) {
  *os << c.name;
}

// A value past its limit becomes the text "0" and the value 0 without an exception. An accepted
// text is left as typed, blanks and leading zeros included: "99 " stays "99 " and "090" is kept as
// 90.
const LimitCase kLimits[] = {
    {"Compass361To0", Field::Kompassiruutu, &Laskenta::KompassiruutuExit, &Arvot::KS, "361", "0",
     0},
    {"Compass360Stays", Field::Kompassiruutu, &Laskenta::KompassiruutuExit, &Arvot::KS, "360",
     "360", 360},
    {"Deviation150To0", Field::Eksymaruutu, &Laskenta::EksymaruutuExit, &Arvot::Eksyma, "150", "0",
     0},
    {"Deviation99Stays", Field::Eksymaruutu, &Laskenta::EksymaruutuExit, &Arvot::Eksyma, "99 ",
     "99 ", 99},
    {"DeviationMinus99Stays", Field::Eksymaruutu, &Laskenta::EksymaruutuExit, &Arvot::Eksyma, "-99",
     "-99", -99},
    {"Variation100To0", Field::Erantoruutu, &Laskenta::ErantoruutuExit, &Arvot::Eranto, "100", "0",
     0},
    {"VariationMinus99Stays", Field::Erantoruutu, &Laskenta::ErantoruutuExit, &Arvot::Eranto, "-99",
     "-99", -99},
    {"Leeway46To0", Field::Sortoruutu, &Laskenta::SortoruutuExit, &Arvot::Sorto, "46 ", "0", 0},
    {"Leeway45Stays", Field::Sortoruutu, &Laskenta::SortoruutuExit, &Arvot::Sorto, "45 ", "45 ",
     45},
    {"LeewayMinus99Stays", Field::Sortoruutu, &Laskenta::SortoruutuExit, &Arvot::Sorto, "-99",
     "-99", -99},
    {"Set999To0", Field::Virsuruutu, &Laskenta::VirsuruutuExit, &Arvot::VS, "999", "0", 0},
    {"Set90Stays", Field::Virsuruutu, &Laskenta::VirsuruutuExit, &Arvot::VS, "090", "090", 90},
    {"Rate99HasNoLimit", Field::Virnoruutu, &Laskenta::VirnoruutuExit, &Arvot::VN, "9,9", "9,9",
     9.9f},
};

class LegFieldExit : public SheetTest, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(LegFieldExit, CorrectsTheFieldAndKeepsItsValue) {
  const LimitCase& c = GetParam();
  v.setText(c.field, c.typed);
  (s.*c.exit)();
  EXPECT_EQ(v.text(c.field), c.after);
  EXPECT_EQ(s.arvot().*c.value, c.kept);
}

INSTANTIATE_TEST_SUITE_P(Fields, LegFieldExit, ::testing::ValuesIn(kLimits),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SheetTest, FailedLegFieldCheckKeepsTheOldValue) {
  v.setText(Field::Kompassiruutu, "120");
  s.KompassiruutuExit();
  v.setText(Field::Kompassiruutu, "1,2,");
  // Conversion comes before the store, so the second comma stops the exit while KS still holds 120
  // and the field its faulty text.
  ExpectThrows<nav::EConvertError>([&] { s.KompassiruutuExit(); },
                                   "'1,2,' is not a valid floating point value");
  EXPECT_EQ(s.arvot().KS, 120.0f);
  EXPECT_EQ(v.text(Field::Kompassiruutu), "1,2,");
}

TEST_F(SheetTest, SetAndRateAreTheValuesKeptAtTheirExit) {
  v.setText(Field::Virsuruutu, "090");
  s.VirsuruutuExit();
  v.setText(Field::Virnoruutu, "2,0");
  s.VirnoruutuExit();
  // Changed afterwards without leaving the fields: not read by the accept command.
  v.setText(Field::Virsuruutu, "180");
  v.setText(Field::Virnoruutu, "5,0");
  v.setText(Field::Aikaruutu, "0100");
  // The click reads the time itself but takes set and rate from their exits: 2.0 * 1 hour gives a
  // drift of 2,0, where the changed texts would have given 5,0.
  s.OkarvotnappiClick();
  EXPECT_EQ(v.cell(7, 1), "90");
  EXPECT_EQ(v.cell(8, 1), "2,0");
  EXPECT_EQ(v.cell(9, 1), "2,0");
}

TEST_F(SheetTest, FailedAcceptLeavesAnEmptyRowAndTheValuesReadBeforeIt) {
  EnterLeg({.aika = "0100", .matka = "10,0", .ks = "045"});
  s.LaskenappiClick();
  v.setText(Field::Aikaruutu, "0200");
  v.setText(Field::Matkaruutu, "20,0");
  v.setText(Field::Kompassiruutu, "x  ");
  // The row is appended and time and distance are stored before the compass text fails, so KS
  // keeps the 45 of the earlier leg.
  ExpectThrows<nav::EConvertError>([&] { s.OkarvotnappiClick(); },
                                   "'x  ' is not a valid floating point value");
  EXPECT_EQ(v.rowCount(), 3);
  EXPECT_EQ(s.Rivi(), 2);
  EXPECT_EQ(Cells(2, 0, 15), Texts(16, ""));
  EXPECT_EQ(s.arvot().Aika, 2.0f);
  EXPECT_EQ(s.arvot().Matka, 20.0f);
  EXPECT_EQ(s.arvot().KS, 45.0f);
  EXPECT_TRUE(v.isEnabled(Command::Lopetanappi));  // states unchanged
}

TEST_F(SheetTest, ZeroTimeAtAcceptanceFailsInTheSpeedDivision) {
  EnterLeg({.aika = "0100", .matka = "10,0"});
  s.LaskenappiClick();
  v.setText(Field::Aikaruutu, "0000");
  v.setText(Field::Matkaruutu, "12,0");
  v.setText(Field::Kompassiruutu, "090");
  // 12 / 0 raises the zero-divide error. The speed comes after course and radians, so those are
  // new while Nopeus and its field keep 10 / 1 = 10 from the first leg.
  ExpectThrows<nav::EZeroDivide>([&] { s.OkarvotnappiClick(); }, "Floating point division by zero");
  EXPECT_EQ(v.rowCount(), 3);
  EXPECT_EQ(Cells(2, 0, 15), Texts(16, ""));
  const Arvot& a = s.arvot();
  EXPECT_EQ(a.Aika, 0.0f);
  EXPECT_EQ(a.TS, 90.0f);  // steps up to the conversion to radians are done
  EXPECT_EQ(a.TSRad, nav::Store(90.0L / nav::kDegreeDivisor));
  EXPECT_EQ(a.Nopeus, 10.0f);
  EXPECT_EQ(v.text(Field::Nopeusruutu), "10,0");
  EXPECT_TRUE(v.isEnabled(Command::Lopetanappi));
}

TEST_F(SheetTest, ZeroTimeAndDistanceAtAcceptanceIsAnInvalidOperation) {
  v.setText(Field::Aikaruutu, "0000");
  v.setText(Field::Matkaruutu, "00,0");
  // 0 / 0 has no numeric result and raises a different error from 12 / 0, yet the empty row is
  // appended just the same.
  ExpectThrows<nav::EInvalidOp>([&] { s.OkarvotnappiClick(); }, "Invalid floating point operation");
  EXPECT_EQ(v.rowCount(), 2);
  EXPECT_EQ(Cells(1, 0, 15), Texts(16, ""));
}

}  // namespace
}  // namespace sheet::testing
