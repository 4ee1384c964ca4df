// The calculation run announces its cell changes to the view as one batch: every cell it
// writes lies between the view's beginBatch and endBatch, and the batch ends also when the
// run fails part-way.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "nav/nav.h"
#include "sheet/memory_view.h"
#include "sheet/sheet.h"
#include "sheet/testing/typing.h"

namespace sheet::testing {
namespace {

// An in-memory view that records its batches and the cell writes made outside them.
class BatchView : public MemoryView {
 public:
  void beginBatch() override {
    ++depth;
    ++begun;
  }
  void endBatch() override {
    ASSERT_GT(depth, 0) << "a batch ended that had not begun";
    --depth;
  }
  void setCell(int col, int row, const std::string& text) override {
    (depth > 0 ? inside : outside).push_back(col);
    MemoryView::setCell(col, row, text);
  }

  int depth = 0;
  int begun = 0;
  std::vector<int> inside, outside;  // columns written in and out of a batch
};

class BatchTest : public ::testing::Test {
 protected:
  BatchTest() {
    nav::SetDecimalSeparator(',');
    s.FormCreate();
    TypeDeparture(v, s, "60", "00,0", "N", "025", "00,0", "E");
  }
  BatchView v;
  Laskenta s{v};
};

TEST_F(BatchTest, TheRunWritesEveryCellInOneBatch) {
  TypeLeg(v, s, {.aika = "0100", .matka = "10,0"});
  TypeLeg(v, s, {.aika = "0130", .matka = "12,0", .ks = "090"});
  v.inside.clear();
  v.outside.clear();
  v.begun = 0;
  s.LaskenappiClick();
  EXPECT_EQ(v.begun, 1);
  EXPECT_EQ(v.depth, 0);
  EXPECT_TRUE(v.outside.empty());
  EXPECT_EQ(v.inside.size(), 2u + 2u * 6u);  // row 0's positions, then 6 cells per leg
  EXPECT_EQ(v.cell(14, 2), "12,0");
}

TEST_F(BatchTest, AFailedRunStillEndsItsBatch) {
  TypeLeg(v, s, {.aika = "0100", .matka = "10,0"});
  v.setRowCount(3);  // a row with empty cells, as a failed accept leaves it
  v.begun = 0;
  EXPECT_THROW(s.LaskenappiClick(), nav::EConvertError);
  EXPECT_EQ(v.begun, 1);
  EXPECT_EQ(v.depth, 0);
  EXPECT_EQ(v.cell(10, 1), "N60°10,0'");  // what the run wrote before the failure stays
}

}  // namespace
}  // namespace sheet::testing
