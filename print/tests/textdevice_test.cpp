// The layout rules of the printer text device, on a canvas of fixed metrics: characters one
// unit wide, lines of text 22 units high (20 + 2), empty lines 20, tab stops every 40.
#include "print/textdevice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_canvas.h"

namespace print::testing {
namespace {

using Draws = std::vector<Draw>;

// Each x is one unit wide on the canvas, so n is also the width of the run.
std::string Chars(int n) {
  return std::string(static_cast<std::size_t>(n), 'x');
}

// Writes the text on a fresh device over canvas and closes it.
Draws Lay(FakeCanvas& canvas, const std::string& text) {
  // The draws are read only after close(), which lays out the last pending run.
  TextDevice device;
  device.open(canvas);
  device.write(text);
  device.close();
  EXPECT_EQ(device.ioResult(), kIoOk);
  return canvas.draws;
}

// The default height of 1000 keeps page breaks out of the tests that look only at lines and
// columns.
Draws Lay(const std::string& text, int width = 100, int height = 1000) {
  FakeCanvas canvas(width, height);
  return Lay(canvas, text);
}

// Where the marker "B" is drawn.
Draw Marker(const Draws& draws) {
  // Only a run that is exactly "B" counts, so the marker has to be separated from other text by a
  // tab, a line feed or the like.
  for (const Draw& d : draws)
    if (d.text == "B") return d;
  // ADD_FAILURE does not leave the function; the empty Draw returned next also fails the caller's
  // comparison.
  ADD_FAILURE() << "marker not drawn";
  return {};
}

// Stops lie at multiples of 40. From 38 the stop at 40 is 2 units ahead and is taken; from 39 it
// is only 1 ahead, so the tab goes on to 80.
TEST(TabStops, TabGoesToTheFirstStopAtLeastTwoUnitsAhead) {
  struct Case {
    const char* name;
    int penBefore;
    int expectedX;
  } cases[] = {
      {"from the left edge", 0, 40},          {"from a stop", 40, 80},
      {"from 3 units before a stop", 37, 40}, {"from 2 units before a stop", 38, 40},
      {"from 1 unit before a stop", 39, 80},  {"from just past a stop", 41, 80},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Reach the pen position with a run, from the left edge or from the first stop.
    const std::string to = c.penBefore >= 40 ? "\t" + Chars(c.penBefore - 40) : Chars(c.penBefore);
    // A line of 400 units keeps the right limit out of these cases.
    EXPECT_EQ(Marker(Lay(to + "\tB", 400)), (Draw{0, c.expectedX, 0, "B"}));
  }
}

// The line is 100 wide. From 78 the tab reaches 80; from 81 the next stop is 120, past the limit,
// so B goes to x = 0 of the next line, not to that line's first stop.
TEST(TabStops, TabPastTheRightLimitStartsANewLineAtTheLeftEdge) {
  struct Case {
    const char* name;
    int penBefore;
    Draw expected;
  } cases[] = {
      {"landing on the last stop inside the line", 78, {0, 80, 0, "B"}},
      {"landing past the right limit", 81, {0, 0, 22, "B"}},
      {"from the right limit itself", 100, {0, 0, 22, "B"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Marker(Lay(Chars(c.penBefore) + "\tB")), c.expected);
  }
}

// The first tab puts the cell at 40. A width of 38 ends it at 78, so B goes to 80; 39 ends it at
// 79, too close to 80, so B goes to 120; 85 ends it at 125, so B goes to 160.
TEST(TabStops, CellWiderThanItsColumnPushesTheRestOfTheRowRight) {
  struct Case {
    const char* name;
    int cellWidth;
    int nextCellX;
  } cases[] = {
      {"cell ending 2 units before the next stop", 38, 80},
      {"cell ending 1 unit before the next stop", 39, 120},
      {"cell reaching past the next stop", 45, 120},
      {"cell reaching past two stops", 85, 160},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Draws d = Lay("\t" + Chars(c.cellWidth) + "\tB\tC", 400);
    EXPECT_EQ(Marker(d), (Draw{0, c.nextCellX, 0, "B"}));
    EXPECT_EQ(d.back(), (Draw{0, c.nextCellX + 40, 0, "C"}));  // cells are never cut short
  }
}

TEST(TabStops, StandInFontTakesTheAverageWidthTheNamedFontDeclares) {
  // Times New Roman declares an average character width of 821/2048 em: at an em of 200
  // units that is 80.2, so 80, and the stops lie every 640 units; its stand-in's own figure
  // (114 at that size) does not count.
  struct Case {
    const char* name;
    std::string named, family;
    // The em is in canvas units; own is the average width the canvas itself reports, used when the
    // named font is present or nothing better is known.
    int em, own;
    int stop;
  } cases[] = {
      {"the named font itself", "Times New Roman", "Times New Roman", 200, 81, 648},
      {"the named font, named in other letters", "Times New Roman", "times new roman", 200, 81,
       648},
      {"a stand-in for it", "Times New Roman", "Liberation Serif", 200, 114, 640},
      {"a stand-in at another size", "Times New Roman", "Liberation Serif", 50, 28, 160},
      {"a stand-in for a font of unknown width", "Garamond", "Liberation Serif", 200, 114, 912},
      {"a canvas that does not tell its font", "Times New Roman", "", 200, 114, 912},
  };
  // Worked figures: 81 * 8 = 648 and 114 * 8 = 912 from the canvas's own average; at an em of 50,
  // 821/2048 gives 20.04, so 20 * 8 = 160.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeCanvas canvas(4000, 1000);
    canvas.setFont(c.named, 12);
    canvas.family = c.family;
    canvas.em = c.em;
    canvas.average = c.own;
    EXPECT_EQ(TabCharWidth(canvas) * 8, c.stop);
    // B's cell is exactly one stop wide, from 2 to 3 stops, so its end lies on a stop and the next
    // tab must go on to the fourth. The canvas, 4000 wide, holds even 4 * 912 = 3648.
    const Draws d = Lay(canvas, "\tA\tB" + Chars(c.stop - 1) + "\tC");
    EXPECT_EQ(d, (Draws{{0, c.stop, 0, "A"},
                        {0, 2 * c.stop, 0, "B" + Chars(c.stop - 1)},
                        {0, 4 * c.stop, 0, "C"}}));
  }
}

// A run that ends exactly at the limit stays whole. After a tab only 100 - 40 = 60 units are left,
// so 70 characters split into 60 and 10. Blanks are no preferred place to split: 55 + 1 + 4 fill
// the 60 units and "efg" moves on.
TEST(Runs, TextReachingPastTheRightLimitIsSplitBetweenCharacters) {
  struct Case {
    const char* name;
    std::string text;
    Draws expected;
  } cases[] = {
      {"run exactly filling the line", Chars(100), {{0, 0, 0, Chars(100)}}},
      {"run one character too long", Chars(101), {{0, 0, 0, Chars(100)}, {0, 0, 22, "x"}}},
      {"run over two and a half lines",
       Chars(250),
       {{0, 0, 0, Chars(100)}, {0, 0, 22, Chars(100)}, {0, 0, 44, Chars(50)}}},
      {"run after a tab", "\t" + Chars(70), {{0, 40, 0, Chars(60)}, {0, 0, 22, Chars(10)}}},
      {"run with a blank, split inside a word",
       "\t" + Chars(55) + " abcdefg",
       {{0, 40, 0, Chars(55) + " abcd"}, {0, 0, 22, "efg"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Lay(c.text), c.expected);
  }
}

TEST(Runs, SplitKeepsMultiByteCharactersWhole) {
  std::string text;
  for (int i = 0; i < 7; ++i) text += "ä°";  // 14 characters, 28 bytes
  // Ten units hold ten characters, which are 20 bytes; a limit counted in bytes would split after
  // five.
  FakeCanvas canvas(10, 1000);
  EXPECT_EQ(Lay(canvas, text), (Draws{{0, 0, 0, "ä°ä°ä°ä°ä°"}, {0, 0, 22, "ä°ä°"}}));
}

TEST(Runs, CharacterWiderThanTheLineIsDrawnAloneAndThePrintoutGoesOn) {
  FakeCanvas canvas;
  // W is wider than the whole line of 100, so no line can hold it. It still gets a line of its own
  // after x, and the tab from beyond the limit then moves B to a third line.
  canvas.widths["W"] = 150;
  EXPECT_EQ(Lay(canvas, "xW\tB"), (Draws{{0, 0, 0, "x"}, {0, 0, 22, "W"}, {0, 0, 44, "B"}}));
}

// A line counts 22 only if text was drawn on it, else 20. Three tabs go to 40, 80 and then past
// 100, which starts a second empty line at y = 20; the line feed then puts B at 40.
TEST(Lines, HeightOfALineDependsOnWhetherTextWasDrawnOnIt) {
  struct Case {
    const char* name;
    std::string text;
    Draw expected;
  } cases[] = {
      {"line with text", "A\r\nB", {0, 0, 22, "B"}},
      {"empty line", "\r\nB", {0, 0, 20, "B"}},
      {"row of empty cells", "\t\t\r\nB", {0, 0, 20, "B"}},
      {"row of empty cells spilling onto a second line", "\t\t\t\r\nB", {0, 0, 40, "B"}},
      {"four line feeds", "\n\n\n\nB", {0, 0, 80, "B"}},
      {"line feed alone returns to the left edge", "\tA\nB", {0, 0, 22, "B"}},
      {"carriage return leaves the pen where it is", "AA\rB", {0, 2, 0, "B"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Marker(Lay(c.text)), c.expected);
  }
}

// After C the next line would begin at 66, above the limit of 100 - 2 * 22 = 56, so D opens page
// 1.
TEST(Pages, NewPageStartsWhenALineWouldBeginTooLowAndNothingIsRepeated) {
  // Page 100 high: a new line at y > 100 - 2 * (height of the line just ended) breaks.
  EXPECT_EQ(
      Lay("A\r\nB\r\nC\r\nD\r\nE", 100, 100),
      (Draws{{0, 0, 0, "A"}, {0, 0, 22, "B"}, {0, 0, 44, "C"}, {1, 0, 0, "D"}, {1, 0, 22, "E"}}));
  // Empty lines are 20 high: the break comes after y = 60 (not greater than 100 - 40).
  EXPECT_EQ(Lay("\r\n\r\n\r\nA\r\nB", 100, 100), (Draws{{0, 0, 60, "A"}, {1, 0, 0, "B"}}));
  // The fourth line feed would begin a line at 80, above 60, so the page breaks although nothing
  // was drawn on it.
  EXPECT_EQ(Lay("\r\n\r\n\r\n\r\nB", 100, 100), (Draws{{1, 0, 0, "B"}}));
}

// The pen stands at 41 after A; the form feed resets x as well as y.
TEST(Pages, FormFeedStartsANewPageAtTheTopLeft) {
  EXPECT_EQ(Lay("\tA\fB"), (Draws{{0, 40, 0, "A"}, {1, 0, 0, "B"}}));
}

TEST(Device, TextIsLaidOutWhenItsRunEndsOrTheDeviceCloses) {
  FakeCanvas canvas;
  TextDevice device;
  device.open(canvas);
  device.write("Pää");
  device.write("suunta");
  // Two writes with no control character between them form one run, so nothing is drawn yet and
  // close() draws them together.
  EXPECT_TRUE(canvas.draws.empty());
  device.close();
  EXPECT_EQ(canvas.draws, (Draws{{0, 0, 0, "Pääsuunta"}}));
  EXPECT_EQ(canvas.ends, 1);
  EXPECT_FALSE(device.isOpen());
}

TEST(Device, IntegerIsWrittenInDecimalWithoutPadding) {
  FakeCanvas canvas(400);
  TextDevice device;
  device.open(canvas);
  device.write(std::int32_t{0});
  device.write('\t');
  // The lowest 32-bit value is written as a difference because 2147483648 does not fit an int. Its
  // 11 characters end at 51, so the next tab goes to 80.
  device.write(std::int32_t{-2147483647 - 1});
  device.write('\t');
  device.write(std::int32_t{50});
  device.close();
  EXPECT_EQ(canvas.draws, (Draws{{0, 0, 0, "0"}, {0, 40, 0, "-2147483648"}, {0, 80, 0, "50"}}));
}

TEST(IoStatus, FailedPageIsReportedOnceAndStopsWritesUntilTested) {
  FakeCanvas canvas(100, 100);
  canvas.onNewPage = [] { return false; };
  TextDevice device;
  device.open(canvas);
  // The form feed fails, yet the B after it in the same write is kept as a pending run.
  device.write("A\fB");
  device.write("C");  // skipped: the failure has not been tested yet
  EXPECT_EQ(device.ioResult(), kIoPrintFailed);
  // Reading the result clears it, which is what lets the next write through.
  EXPECT_EQ(device.ioResult(), kIoOk);
  device.write("D");
  device.close();
  EXPECT_EQ(device.ioResult(), kIoOk);
  // D joins the pending B in one run on page 1, and C is missing.
  EXPECT_EQ(canvas.draws, (Draws{{0, 0, 0, "A"}, {1, 0, 0, "BD"}}));
}

TEST(IoStatus, FailedJobIsReportedByClose) {
  FakeCanvas canvas;
  canvas.onEnd = [] { return false; };
  TextDevice device;
  device.open(canvas);
  device.write("A");
  // The failure arises only at the end of the job, so a caller that tests the result before
  // close() does not see it.
  EXPECT_EQ(device.ioResult(), kIoOk);
  device.close();
  EXPECT_EQ(device.ioResult(), kIoPrintFailed);
  EXPECT_FALSE(device.isOpen());
}

TEST(IoStatus, DeviceNotOpen) {
  TextDevice device;
  device.write("A");
  // This read clears the write's error, so the same result after close() comes from close()
  // itself.
  EXPECT_EQ(device.ioResult(), kIoNotOpen);
  device.close();
  EXPECT_EQ(device.ioResult(), kIoNotOpen);
}

}  // namespace
}  // namespace print::testing
