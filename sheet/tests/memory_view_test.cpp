/*
 * Checks the in-memory view on its own: the texts, flags and command states it starts with, and
 * the bounds of its table. The table has columns 0 to 15 and at least one row, and its row count
 * changes through setRowCount, not by writing a cell.
 */
#include "sheet/memory_view.h"

#include <gtest/gtest.h>

namespace sheet {
namespace {

TEST(MemoryView, StartsAsTheWindowBeforeCreation) {
  MemoryView v;
  EXPECT_EQ(v.text(Field::Lahtolatias), "00");
  EXPECT_EQ(v.text(Field::Lahtolatimin), "00,0");
  EXPECT_EQ(v.text(Field::LatiBox), "");
  EXPECT_EQ(v.text(Field::Lahtolonas), "000");
  EXPECT_EQ(v.text(Field::LongiBox), "");
  EXPECT_EQ(v.text(Field::Aikaruutu), "0000");
  EXPECT_EQ(v.text(Field::Nopeusruutu), "0,0");
  EXPECT_EQ(v.text(Field::Kompassiruutu), "0  ");
  EXPECT_EQ(v.text(Field::Virnoruutu), "0,0");
  EXPECT_EQ(v.tag(Flag::Aikaruutu), 0);
  EXPECT_EQ(v.tag(Flag::Matkaruutu), 0);
  EXPECT_EQ(v.rowCount(), 1);
  EXPECT_EQ(v.status(), "");
  EXPECT_TRUE(v.isEnabled(Command::Okarvotnappi));
  EXPECT_TRUE(v.isEnabled(Command::Lopetanappi));
  EXPECT_FALSE(v.isEnabled(Command::Tulostalaskenta1));
}

TEST(MemoryView, RowCountNeverBelowOne) {
  MemoryView v;
  v.setRowCount(0);
  EXPECT_EQ(v.rowCount(), 1);
  v.setRowCount(-5);
  EXPECT_EQ(v.rowCount(), 1);
}

TEST(MemoryView, ShrinkingDropsRowsAndGrowingAddsEmptyOnes) {
  MemoryView v;
  v.setRowCount(3);
  v.setCell(0, 0, "a");
  v.setCell(15, 2, "c");
  // Shrinking discards the contents of row 2, so growing back to three rows does not bring "c"
  // back.
  v.setRowCount(2);
  EXPECT_EQ(v.cell(15, 2), "");  // beyond the rows
  v.setRowCount(3);
  EXPECT_EQ(v.cell(15, 2), "");
  EXPECT_EQ(v.cell(0, 0), "a");
}

TEST(MemoryView, CellsOutsideTheTableReadEmptyAndIgnoreWrites) {
  MemoryView v;
  v.setCell(16, 0, "x");
  v.setCell(-1, 0, "x");
  // Row 1 does not exist yet; the write is dropped instead of extending the table.
  v.setCell(0, 1, "x");
  EXPECT_EQ(v.cell(16, 0), "");
  EXPECT_EQ(v.cell(-1, 0), "");
  EXPECT_EQ(v.cell(0, 1), "");
  EXPECT_EQ(v.rowCount(), 1);
  EXPECT_EQ(v.cell(0, 0), "");
}

}  // namespace
}  // namespace sheet
