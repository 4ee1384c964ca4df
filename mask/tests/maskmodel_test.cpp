// Keystroke sequences typed into a masked field, against what the field shows and the text
// the calculation sheet reads from it.
//
// Keys: a plain character is typed; a word in braces is a key or an event:
//   {Tab} the field gains the focus by keyboard   {Click n} by a mouse press at place n
//   {Press n} a mouse press in the focused field  {Drag n} the mouse dragged to place n
//   {Left} {Right} {Home} {End}, with "S-" for Shift   {Del} {BS} {Esc}
//   {Cut} cut to the clipboard   {Paste} paste it   {Paste text} paste that text
// Shown: the display with the selection in brackets, or "|" where the cursor stands after
// the last position.
#include "mask/maskmodel.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "nav/nav.h"

namespace {

// Each byte becomes one character, with no UTF-8 decoding. That is enough for the masks, texts and
// keys of these tables, which are plain ASCII.
std::u32string Widen(std::string_view s) {
  return std::u32string(s.begin(), s.end());
}

// Gives exactly one byte for each character, so that the model's position indexes are also indexes
// into the result; Shown() needs this. A character outside ASCII becomes "?" and does not lengthen
// the string.
std::string Narrow(std::u32string_view s) {
  std::string out;
  for (char32_t c : s) out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  return out;
}

// Draws the cursor and selection into the display by the model's own indexes. Start and end are
// equal only with the cursor after the last position; elsewhere a lone cursor shows as brackets
// around one position, because the field overwrites.
std::string Shown(const MaskModel& m) {
  std::string shown = Narrow(m.display());
  const std::size_t from = m.selectionStart();
  const std::size_t to = m.selectionEnd();
  if (from == to) return shown.insert(from, "|");
  // The closing bracket goes in first, since inserting at from would shift to by one. Selection 2
  // to 4 in "12,5" gives "12,5]" and then "12[,5]".
  shown.insert(to, "]");
  return shown.insert(from, "[");
}

// Plays the part of the window around the field: turns a key script into calls on the model, holds
// the clipboard and counts the refused characters. Everything carries over from key to key, so the
// order within a script matters.
struct Session {
  MaskModel field;
  // Filled by {Cut} alone; {Paste text} passes its text straight to the field and leaves this as
  // it was.
  std::u32string clipboard;
  // Counts only the characters for which type() returned false. The other keys add nothing, even
  // when they have no effect, such as {BS} at the first position.
  int beeps = 0;

  Session(std::string_view mask, char32_t timeSeparator, std::string_view start)
      : field(Widen(mask), timeSeparator) {
    // An empty start text leaves every position empty, as the constructor made them. enter() is
    // not called here, so a script with {Esc} needs {Tab} or {Click n} before it; otherwise the
    // field would go back to the empty template instead of the start text.
    if (!start.empty()) field.setText(Widen(start));
  }

  // Reads the script from left to right, one key at a time: "{Tab}5,3" makes the calls
  // enter(true), type('5'), type(',') and type('3'). An opening brace starts a key's name, so a
  // script cannot type one.
  void Run(std::string_view keys) {
    for (std::size_t i = 0; i < keys.size(); ++i) {
      if (keys[i] != '{') {
        // The cast keeps a byte above 0x7F from being sign-extended into a huge char32_t where
        // char is signed.
        if (!field.type(static_cast<unsigned char>(keys[i]))) ++beeps;
        continue;
      }
      const std::size_t close = keys.find('}', i);
      // A fatal assertion returns from this function only: the rest of the script is dropped, but
      // the test that called Run() goes on to its own checks.
      ASSERT_NE(close, std::string_view::npos) << keys;
      // The name lies strictly between the braces: for "{Click 1}" at i = 0, close is 8 and the
      // seven characters from index 1 are "Click 1".
      Key(keys.substr(i + 1, close - i - 1));
      // Leaves i on the closing brace; the loop's own step passes it.
      i = close;
    }
  }

  // Splits the key at its first space: "Paste 12:30" gives the name "Paste" and the argument
  // "12:30". The name without "S-" is compared for the four cursor keys only, so a shifted form of
  // another key, such as {S-Del}, ends as an unknown key instead of acting as the plain one.
  void Key(std::string_view key) {
    const std::size_t space = key.find(' ');
    const std::string_view name = key.substr(0, space);
    const std::string_view arg = space == std::string_view::npos ? "" : key.substr(space + 1);
    const bool shift = name.starts_with("S-");
    const std::string_view bare = shift ? name.substr(2) : name;
    if (name == "Tab") {
      // Selects every position, so the next character accepted empties the whole field first: on
      // "00", "{Tab}9" leaves "9 " and not "90".
      field.enter(true);
    } else if (name == "Click") {
      // The focus comes before the press: enter() stores the text for {Esc} and, by mouse, leaves
      // the selection for clickAt() to set.
      field.enter(false);
      // std::stoul throws when the number is missing, so a key without its place fails the case
      // instead of acting at place 0.
      field.clickAt(std::stoul(std::string(arg)));
    } else if (name == "Press") {
      // No enter() here, so {Esc} still goes back to the text from the last time the field gained
      // the focus.
      field.clickAt(std::stoul(std::string(arg)));
    } else if (name == "Drag") {
      // The selection runs from the place last pressed, not from the cursor, which may have been
      // moved past a literal or by other keys since.
      field.dragTo(std::stoul(std::string(arg)));
    } else if (bare == "Left") {
      field.left(shift);
    } else if (bare == "Right") {
      field.right(shift);
    } else if (bare == "Home") {
      field.home(shift);
    } else if (bare == "End") {
      field.end(shift);
    } else if (name == "Del") {
      field.deleteSelection();
    } else if (name == "BS") {
      field.backspace();
    } else if (name == "Esc") {
      // The result is not kept; a case sees whether anything was restored from the text and
      // selection. After "{Tab}{Esc}" the whole field is still selected, while a restored text has
      // the cursor on its first position.
      field.escape();
    } else if (name == "Cut") {
      clipboard = field.cut();
    } else if (name == "Paste") {
      // The space decides the source, not the argument's length: {Paste} uses the clipboard from
      // an earlier {Cut}, and {Paste 37} the text "37".
      field.paste(space == std::string_view::npos ? clipboard : Widen(arg));
    } else {
      // A misspelt key has to fail the case: passed over silently, it could let a row succeed
      // without the step it is meant to try.
      FAIL() << "unknown key {" << key << "}";
    }
  }
};

// One row of the tables below: a field, the keys given to it and the state expected after the last
// key. Rows are filled in member order, so a new member belongs at the end with a default value,
// as clipboard has; placed elsewhere it would shift the values of the existing rows.
struct Case {
  // Becomes the last part of the test's name, so GoogleTest requires letters, digits and
  // underscores only, and no repeats within one suite.
  const char* name;
  const char* mask;
  char32_t timeSeparator;
  const char* start;  // the text written before the keys
  const char* keys;
  // In the notation of Shown(), blanks included: "5[ ], " is a 5, the cursor on an empty second
  // position, the comma and an empty decimal.
  const char* shown;
  // Spaces count in the comparison. With flag "1" the text is as long as the template, as in "5 ,
  // "; with flag "0" the empty end is missing, so three digits of a time read as "013".
  const char* read;
  // A 0 is a check too: each typed character must have been accepted, either by a position or as a
  // step past a literal.
  int beeps;
  // Null means that the row does not look at the clipboard; an empty string would demand an empty
  // one.
  const char* clipboard = nullptr;  // checked when given
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Case.
// Without it a failing row would be printed as the raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.mask << " " << c.keys;
}

// One fixture for all the key tables; each table instantiates it under its own prefix, and the
// prefixes must differ.
class MaskKeys : public testing::TestWithParam<Case> {};

// Each row gets a fresh Session, so no text, selection or clipboard passes between cases. The
// checks are non-fatal, so one failure reports display, text and beeps together. Example:
// "{Tab}125," on "99,9" fills 1 and 2, passes the comma and puts 5 last; the cursor is then at 4,
// where neither a position nor a literal is left for the comma, so "12,5|" stays and one beep is
// counted.
TEST_P(MaskKeys, ShowsAndReads) {
  const Case& c = GetParam();
  Session s(c.mask, c.timeSeparator, c.start);
  s.Run(c.keys);
  EXPECT_EQ(Shown(s.field), c.shown) << "keys " << c.keys;
  EXPECT_EQ(Narrow(s.field.text()), c.read) << "keys " << c.keys;
  EXPECT_EQ(s.beeps, c.beeps) << "keys " << c.keys;
  // Tests the pointer, not the length, so that an expected empty clipboard would still be
  // compared.
  if (c.clipboard) {
    EXPECT_EQ(Narrow(s.clipboard), c.clipboard);
  }
}

// Puts the row's name in place of its running number, so a case can be picked by name, as in
// Rate/MaskKeys.ShowsAndReads/CommaFirst, and keeps that name when rows are added before it.
std::string CaseName(const testing::TestParamInfo<Case>& info) {
  return info.param.name;
}

// "99;1; ": whole degrees of the departure latitude.
INSTANTIATE_TEST_SUITE_P(
    Degrees2, MaskKeys,
    testing::Values(
        Case{"StartTextShowsCursorOnFirstPosition", "99;1; ", U':', "00", "", "[0]0", "00", 0},
        Case{"WrittenNinetyShowsAsWritten", "99;1; ", U':', "90", "", "[9]0", "90", 0},
        Case{"TabThenTwoDigitsFillsTheField", "99;1; ", U':', "00", "{Tab}45", "45|", "45", 0},
        Case{"TabThenOneDigitEmptiesTheRest", "99;1; ", U':', "00", "{Tab}9", "9[ ]", "9 ", 0},
        Case{"NothingTypedAfterTheLastPosition", "99;1; ", U':', "00", "{Tab}123", "12|", "12", 1},
        Case{"LetterRefusedChangesNothing", "99;1; ", U':', "00", "{Tab}a", "[00]", "00", 1},
        Case{"CommaRefusedWithoutAComma", "99;1; ", U':', "00", "{Tab},", "[00]", "00", 1},
        Case{"ClickOnSecondPositionOverwritesIt", "99;1; ", U':', "00", "{Click 1}7", "07|", "07",
             0},
        Case{"EscapeRestoresTheTextAtFocus", "99;1; ", U':', "00", "{Tab}12{Esc}", "[0]0", "00", 0},
        Case{"EscapeWithoutChangeKeepsSelection", "99;1; ", U':', "00", "{Tab}{Esc}", "[00]", "00",
             0},
        Case{"DeleteEmptiesEveryPosition", "99;1; ", U':', "00", "{Tab}{Del}", "[ ] ", "  ", 0},
        Case{"BackspaceAtEndEmptiesLastPosition", "99;1; ", U':', "12", "{Tab}{End}{BS}", "1[ ]",
             "1 ", 0}),
    CaseName);

// "99,9;1; ": minutes of a position, and the distance.
INSTANTIATE_TEST_SUITE_P(
    Minutes, MaskKeys,
    testing::Values(
        Case{"WrittenStartText", "99,9;1; ", U':', "00,0", "", "[0]0,0", "00,0", 0},
        Case{"WrittenLimitShowsAsWritten", "99,9;1; ", U':', "59,9", "", "[5]9,9", "59,9", 0},
        Case{"WrittenOneDigitLeavesTheRestEmpty", "99,9;1; ", U':', "5", "", "[5] , ", "5 , ", 0},
        Case{"WrittenWithoutCommaGetsTheComma", "99,9;1; ", U':', "125", "", "[1]2,5", "12,5", 0},
        Case{"TabThen5LeavesSpaceBeforeComma", "99,9;1; ", U':', "00,0", "{Tab}5", "5[ ], ", "5 , ",
             0},
        Case{"TabThen055", "99,9;1; ", U':', "00,0", "{Tab}055", "05,5|", "05,5", 0},
        Case{"TabThen125PassesTheComma", "99,9;1; ", U':', "00,0", "{Tab}125", "12,5|", "12,5", 0},
        Case{"CommaFirstEmptiesAndStepsToDecimal", "99,9;1; ", U':', "00,0", "{Tab},", "  ,[ ]",
             "  , ", 0},
        Case{"CommaFirstThen5", "99,9;1; ", U':', "00,0", "{Tab},5", "  ,5|", "  ,5", 0},
        Case{"DigitThenCommaStepsPastIt", "99,9;1; ", U':', "00,0", "{Tab}5,3", "5 ,3|", "5 ,3", 0},
        Case{"CommaAfterTheCommaRefused", "99,9;1; ", U':', "00,0", "{Tab}12,", "12,[ ]", "12, ",
             1},
        Case{"CommaAtTheEndRefused", "99,9;1; ", U':', "00,0", "{Tab}125,", "12,5|", "12,5", 1},
        Case{"FullStopRefused", "99,9;1; ", U':', "00,0", "{Tab}12.5", "12,5|", "12,5", 1},
        Case{"LeftGoesBackToSecondPosition", "99,9;1; ", U':', "00,0", "{Tab}12{Left}", "1[2], ",
             "12, ", 0},
        Case{"LeftStopsAtFirstPosition", "99,9;1; ", U':', "00,0", "{Tab}1{Left}{Left}{Left}",
             "[1] , ", "1 , ", 0},
        Case{"RightPassesTheComma", "99,9;1; ", U':', "12,5", "{Click 1}{Right}", "12,[5]", "12,5",
             0},
        Case{"RightFromLastPositionGoesPastIt", "99,9;1; ", U':', "12,5", "{Click 3}{Right}",
             "12,5|", "12,5", 0},
        Case{"RightAfterTabGoesToTheEnd", "99,9;1; ", U':', "12,5", "{Tab}{Right}", "12,5|", "12,5",
             0},
        Case{"EndGoesPastTheLastPosition", "99,9;1; ", U':', "12,5", "{Tab}{End}", "12,5|", "12,5",
             0},
        Case{"HomeGoesToFirstPosition", "99,9;1; ", U':', "12,5", "{Click 3}{Home}", "[1]2,5",
             "12,5", 0},
        Case{"ShiftRightGrowsTheSelection", "99,9;1; ", U':', "12,5", "{Click 0}{S-Right}",
             "[12],5", "12,5", 0},
        Case{"ShiftRightThenDelete", "99,9;1; ", U':', "12,5", "{Click 0}{S-Right}{Del}", "[ ] ,5",
             "  ,5", 0},
        Case{"ShiftLeftFromTheEnd", "99,9;1; ", U':', "12,5", "{Tab}{End}{S-Left}{S-Left}",
             "12[,5]", "12,5", 0},
        Case{"ShiftLeftThenShiftRightShrinksBack", "99,9;1; ", U':', "12,5",
             "{Click 3}{S-Left}{S-Left}{S-Right}{S-Right}", "12,[5]", "12,5", 0},
        Case{"ShiftEndSelectsToTheEnd", "99,9;1; ", U':', "12,5", "{Click 1}{S-End}{Del}", "1[ ], ",
             "1 , ", 0},
        Case{"ShiftHomeSelectsToTheStart", "99,9;1; ", U':', "12,5", "{Click 1}{S-Home}", "[12],5",
             "12,5", 0},
        Case{"ShiftHomeAfterShiftEndTurnsAtTheAnchor", "99,9;1; ", U':', "12,5",
             "{Click 1}{S-End}{S-Home}", "[1]2,5", "12,5", 0},
        Case{"TypingOverAWideSelectionEmptiesIt", "99,9;1; ", U':', "12,5", "{Click 1}{S-End}7",
             "17,[ ]", "17, ", 0},
        Case{"DeleteKeepsTheCursor", "99,9;1; ", U':', "12,5", "{Click 1}{Del}", "1[ ],5", "1 ,5",
             0},
        Case{"BackspaceEmptiesThePositionBefore", "99,9;1; ", U':', "12,5", "{Click 3}{BS}",
             "1[ ],5", "1 ,5", 0},
        Case{"BackspaceTwiceFromTheEnd", "99,9;1; ", U':', "12,5", "{Tab}{End}{BS}{BS}", "1[ ], ",
             "1 , ", 0},
        Case{"BackspaceAtFirstPositionDoesNothing", "99,9;1; ", U':', "12,5", "{Click 0}{BS}",
             "[1]2,5", "12,5", 0},
        Case{"ClickOnTheCommaGoesToTheDecimal", "99,9;1; ", U':', "00,0", "{Click 2}7", "00,7|",
             "00,7", 0},
        Case{"ClickAfterTheEnd", "99,9;1; ", U':', "00,0", "{Click 9}7", "00,0|", "00,0", 1},
        Case{"MouseFocusDoesNotSelectAll", "99,9;1; ", U':', "00,0", "{Click 0}5", "5[0],0", "50,0",
             0},
        Case{"DragSelectsThePassedPositions", "99,9;1; ", U':', "12,5", "{Click 0}{Drag 3}{Del}",
             "[ ] ,5", "  ,5", 0},
        Case{"DragBackwards", "99,9;1; ", U':', "12,5", "{Click 4}{Drag 1}", "1[2,5]", "12,5", 0},
        Case{"EscapeRestoresAfterSeveralEdits", "99,9;1; ", U':', "00,0", "{Tab}5{BS}{Del}7{Esc}",
             "[0]0,0", "00,0", 0},
        Case{"EscapeRestoresTheTextOfTheLastFocus", "99,9;1; ", U':', "00,0", "{Tab}123{Tab}9{Esc}",
             "[1]2,3", "12,3", 0}),
    CaseName);

// "999;1; ": longitude degrees, the compass course and the current's set.
INSTANTIATE_TEST_SUITE_P(
    Degrees3, MaskKeys,
    testing::Values(Case{"WrittenZeroLeavesTwoEmpty", "999;1; ", U':', "0", "", "[0]  ", "0  ", 0},
                    Case{"Written180", "999;1; ", U':', "180", "", "[1]80", "180", 0},
                    Case{"TabThenThreeDigits", "999;1; ", U':', "0", "{Tab}045", "045|", "045", 0},
                    Case{"MinusRefused", "999;1; ", U':', "0", "{Tab}-", "[0  ]", "0  ", 1},
                    Case{"PlusRefused", "999;1; ", U':', "0", "{Tab}1+", "1[ ] ", "1  ", 1},
                    Case{"SpaceRefused", "999;1; ", U':', "0", "{Tab}1 2", "12[ ]", "12 ", 1},
                    Case{"CutTakesTheSelection", "999;1; ", U':', "270", "{Tab}{Cut}", "[ ]  ",
                         "   ", 0, "270"},
                    Case{"CutTheCursorPosition", "999;1; ", U':', "270", "{Click 1}{Cut}", "2[ ]0",
                         "2 0", 0, "7"},
                    Case{"CutThenPasteBack", "999;1; ", U':', "270", "{Tab}{Cut}{Paste}", "270|",
                         "270", 0}),
    CaseName);

// "#99;1; ": deviation, variation and leeway.
INSTANTIATE_TEST_SUITE_P(
    Signed, MaskKeys,
    testing::Values(
        Case{"WrittenZero", "#99;1; ", U':', "0", "", "[0]  ", "0  ", 0},
        Case{"MinusTakenBySignPosition", "#99;1; ", U':', "0", "{Tab}-5", "-5[ ]", "-5 ", 0},
        Case{"MinusAndTwoDigits", "#99;1; ", U':', "0", "{Tab}-05", "-05|", "-05", 0},
        Case{"PlusAndTwoDigits", "#99;1; ", U':', "0", "{Tab}+12", "+12|", "+12", 0},
        Case{"DigitInSignPosition", "#99;1; ", U':', "0", "{Tab}99", "99[ ]", "99 ", 0},
        Case{"SpaceInSignPosition", "#99;1; ", U':', "0", "{Tab} 12", " 12|", " 12", 0},
        Case{"MinusRefusedInDigitPosition", "#99;1; ", U':', "0", "{Tab}5-", "5[ ] ", "5  ", 1},
        Case{"MinusSpaceDigit", "#99;1; ", U':', "0", "{Tab}-{Right}5", "- 5|", "- 5", 0},
        Case{"WrittenMinusKept", "#99;1; ", U':', "-45", "", "[-]45", "-45", 0}),
    CaseName);

// "9,9;1; ": the current's rate.
INSTANTIATE_TEST_SUITE_P(
    Rate, MaskKeys,
    testing::Values(
        Case{"WrittenStartText", "9,9;1; ", U':', "0,0", "", "[0],0", "0,0", 0},
        Case{"TabThenTwoDigits", "9,9;1; ", U':', "0,0", "{Tab}25", "2,5|", "2,5", 0},
        Case{"CommaFirst", "9,9;1; ", U':', "0,0", "{Tab},5", " ,5|", " ,5", 0},
        Case{"CommaAfterFirstDigitRefused", "9,9;1; ", U':', "0,0", "{Tab}2,", "2,[ ]", "2, ", 1},
        Case{"PasteSuppliesTheComma", "9,9;1; ", U':', "0,0", "{Tab}{Paste 37}", "3,7|", "3,7", 0}),
    CaseName);

// "99:99;0; ": the time, hours and minutes; the separator is not part of the text read.
INSTANTIATE_TEST_SUITE_P(
    Time, MaskKeys,
    testing::Values(
        Case{"StartText", "99:99;0; ", U':', "0000", "", "[0]0:00", "0000", 0},
        Case{"StartTextFinnish", "99:99;0; ", U'.', "0000", "", "[0]0.00", "0000", 0},
        Case{"Written0130", "99:99;0; ", U':', "0130", "", "[0]1:30", "0130", 0},
        Case{"WrittenShortLeavesEnd", "99:99;0; ", U':', "12", "", "[1]2:  ", "12", 0},
        Case{"FourDigits", "99:99;0; ", U':', "0000", "{Tab}0130", "01:30|", "0130", 0},
        Case{"ThreeDigitsReadWithoutTheEmptyEnd", "99:99;0; ", U':', "0000", "{Tab}013", "01:3[ ]",
             "013", 0},
        Case{"AllEmptyReadsEmpty", "99:99;0; ", U':', "0000", "{Tab}{Del}", "[ ] :  ", "", 0},
        Case{"EmptyBeforeFilledReadsSpace", "99:99;0; ", U':', "0000", "{Tab}1{Right}30", "1 :30|",
             "1 30", 0},
        Case{"ColonStepsPastSeparator", "99:99;0; ", U':', "0000", "{Tab}1:30", "1 :30|", "1 30",
             0},
        Case{"ColonRefusedFinnish", "99:99;0; ", U'.', "0000", "{Tab}:", "[00.00]", "0000", 1},
        Case{"FullStopStepsPastSeparatorFinnish", "99:99;0; ", U'.', "0000", "{Tab}.", "  .[ ] ",
             "", 0},
        Case{"DigitThenFullStopFinnish", "99:99;0; ", U'.', "0000", "{Tab}1.30", "1 .30|", "1 30",
             0},
        Case{"FullStopRefusedWithColon", "99:99;0; ", U':', "0000", "{Tab}.", "[00:00]", "0000", 1},
        Case{"SeparatorAfterSeparatorRefused", "99:99;0; ", U':', "0000", "{Tab}12:3", "12:3[ ]",
             "123", 1},
        Case{"PasteDigitsGetsTheSeparator", "99:99;0; ", U':', "0000", "{Tab}{Paste 1230}",
             "12:30|", "1230", 0},
        Case{"PasteWithSeparator", "99:99;0; ", U':', "0000", "{Tab}{Paste 12:30}", "12:30|",
             "1230", 0},
        Case{"PasteWithColonFinnishLeavesEmpty", "99:99;0; ", U'.', "0000", "{Tab}{Paste 12:30}",
             "12. 3|", "12 3", 0},
        Case{"PasteRefusedCharacterLeavesEmpty", "99:99;0; ", U':', "0000", "{Tab}{Paste 1x30}",
             "1 :30|", "1 30", 0},
        Case{"PasteFromCursorKeepsTheRest", "99:99;0; ", U':', "0000", "{Click 3}{Paste 45}",
             "00:45|", "0045", 0},
        Case{"PasteLongerThanFieldStopsAtEnd", "99:99;0; ", U':', "0000", "{Tab}{Paste 123456}",
             "12:34|", "1234", 0},
        Case{"EscapeRestores", "99:99;0; ", U'.', "0000", "{Tab}1.{Esc}", "[0]0.00", "0000", 0}),
    CaseName);

// Whether the texts read parse as numbers (decimal separator the comma).
struct Reading {
  const char* name;
  const char* mask;
  const char* start;
  const char* keys;
  // Written out although the keys determine it, so that a fault in the field can be told from one
  // in the number reading.
  const char* read;
  // False means that the reading must throw; value is then not looked at, and the rows give it as
  // 0.
  bool valid;
  // Compared exactly, with no tolerance. The fractions in the rows, 0.5, 2.5 and 5.5, have exact
  // binary values; one such as 0.1 could differ in its last bits.
  nav::Extended value;
};

void PrintTo(const Reading& r, std::ostream* os) {
  *os << r.mask << " " << r.keys;
}

class MaskReads : public testing::TestWithParam<Reading> {
 protected:
  // TekstiLuku() is given the text alone, so the separator has to be set beforehand. Setting it
  // before each case keeps "05,5" reading as 5.5 whatever tests ran earlier in the process.
  void SetUp() override { nav::SetDecimalSeparator(','); }
};

// Joins the two halves: keys to text, then text to number. "{Tab}{Del}{Right}5" on "99,9" empties
// the field, steps to the second position and puts 5 there, which gives " 5, " and the number 5;
// "{Tab}5" puts the digit first, and the space left before the comma makes "5 , " unreadable.
TEST_P(MaskReads, ByTheNumberReadingRule) {
  const Reading& r = GetParam();
  // The full stop as time separator affects no row here: the time mask leaves its literals out of
  // the text, and the other masks have no ":".
  Session s(r.mask, U'.', r.start);
  s.Run(r.keys);
  const std::string read = Narrow(s.field.text());
  // Fatal, unlike the checks in MaskKeys: the number of some other text would say nothing about
  // this row.
  ASSERT_EQ(read, r.read);
  if (r.valid) {
    // A time is read as one plain number, its digits run together: "0130" gives 130, not an hour
    // and a half.
    EXPECT_EQ(nav::TekstiLuku(read), r.value) << "'" << read << "'";
  } else {
    // Only EConvertError passes; returning a number or throwing another type fails the row.
    EXPECT_THROW(nav::TekstiLuku(read), nav::EConvertError) << "'" << read << "'";
  }
}

std::string ReadingName(const testing::TestParamInfo<Reading>& info) {
  return info.param.name;
}

// The rows vary where the empty positions fall. Before the first character or after the last they
// do no harm ("  ,5" is 0.5, "9 " is 9), but between characters they stop the reading ("1 5", "-
// 5"). A wholly emptied field depends on its mask: "  , " still has its comma and reads as 0,
// while "   " and the time's "" throw.
INSTANTIATE_TEST_SUITE_P(
    Texts, MaskReads,
    testing::Values(
        Reading{"MinutesDigitSpaceCommaDoesNotRead", "99,9;1; ", "00,0", "{Tab}5", "5 , ", false,
                0},
        Reading{"MinutesAllEmptyReadsZero", "99,9;1; ", "00,0", "{Tab}{Del}", "  , ", true, 0},
        Reading{"MinutesSpaceDigitCommaReadsFive", "99,9;1; ", "00,0", "{Tab}{Del}{Right}5", " 5, ",
                true, 5},
        Reading{"Minutes055", "99,9;1; ", "00,0", "{Tab}055", "05,5", true, 5.5L},
        Reading{"DistanceCommaThen5", "99,9;1; ", "00,0", "{Tab},5", "  ,5", true, 0.5L},
        Reading{"MinutesStartText", "99,9;1; ", "00,0", "", "00,0", true, 0},
        Reading{"DegreesOneDigit", "99;1; ", "00", "{Tab}9", "9 ", true, 9},
        Reading{"ThreeDigitWrittenZero", "999;1; ", "0", "", "0  ", true, 0},
        Reading{"ThreeDigitAllEmptyDoesNotRead", "999;1; ", "0", "{Tab}{Del}", "   ", false, 0},
        Reading{"ThreeDigitGapDoesNotRead", "999;1; ", "0", "{Tab}1{Right}5", "1 5", false, 0},
        Reading{"SignSpaceDigitDoesNotRead", "#99;1; ", "0", "{Tab}-{Right}5", "- 5", false, 0},
        Reading{"LoneMinusDoesNotRead", "#99;1; ", "0", "{Tab}-", "-  ", false, 0},
        Reading{"MinusFive", "#99;1; ", "0", "{Tab}-5", "-5 ", true, -5},
        Reading{"MinusTwoDigits", "#99;1; ", "0", "{Tab}-45", "-45", true, -45},
        Reading{"PlusTwoDigits", "#99;1; ", "0", "{Tab}+12", "+12", true, 12},
        Reading{"SpaceSignTwoDigits", "#99;1; ", "0", "{Tab} 12", " 12", true, 12},
        Reading{"RateCommaFirst", "9,9;1; ", "0,0", "{Tab},5", " ,5", true, 0.5L},
        Reading{"RateTwoDigits", "9,9;1; ", "0,0", "{Tab}25", "2,5", true, 2.5L},
        Reading{"TimeStartText", "99:99;0; ", "0000", "", "0000", true, 0},
        Reading{"TimeThreeDigits", "99:99;0; ", "0000", "{Tab}013", "013", true, 13},
        Reading{"TimeFourDigits", "99:99;0; ", "0000", "{Tab}0130", "0130", true, 130},
        Reading{"TimeGapDoesNotRead", "99:99;0; ", "0000", "{Tab}1{Right}30", "1 30", false, 0},
        Reading{"TimeEmptyDoesNotRead", "99:99;0; ", "0000", "{Tab}{Del}", "", false, 0}),
    ReadingName);

// Checks the parsing on the model itself, without a Session, since no key is needed: a new field
// already shows its literals and blanks.
TEST(MaskModel, MaskPartsAreParsed) {
  const MaskModel time(U"99:99;0; ", U'.');
  // Only the template counts: four digits and the separator, without the flag and the blank.
  EXPECT_EQ(time.size(), 5u);
  EXPECT_TRUE(time.isLiteral(2));
  EXPECT_FALSE(time.literalsInText());
  // The blank here is a space, which is the default as well; the "_" mask below is the one that
  // shows the third part being read.
  EXPECT_EQ(time.display(), U"  .  ");

  // The doubled backslash is one in the mask itself, so the template has three positions: a digit,
  // a literal colon and a digit.
  const MaskModel underscores(U"9\\:9;1;_");
  EXPECT_TRUE(underscores.literalsInText());
  EXPECT_EQ(underscores.display(), U"_:_");  // an escaped colon is no time separator
  EXPECT_EQ(underscores.text(), U" : ");     // empty positions read as spaces
}

}  // namespace
