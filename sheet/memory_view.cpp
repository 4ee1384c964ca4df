/*
 * Keeps the window's state in arrays indexed by enum value, so reading and writing are plain
 * lookups that set off no commands. Cells outside the table are tolerated, whereas an index out of
 * range for a field, flag, command or whole row makes at() throw std::out_of_range. The table has
 * at least one row at all times.
 */
#include "sheet/memory_view.h"

#include <cstddef>

namespace sheet {

namespace {

// A negative number turns into a huge index, which at() then refuses.
std::size_t At(auto e) {
  return static_cast<std::size_t>(e);
}

}  // namespace

std::string MemoryView::startText(Field f) {
  switch (f) {
    case Field::Lahtolatias:
      return "00";
    case Field::Lahtolatimin:
    case Field::Lahtolonmin:
    case Field::Matkaruutu:
      return "00,0";
    case Field::Lahtolonas:
      return "000";
    case Field::LatiBox:
    case Field::LongiBox:
      return "";
    case Field::Aikaruutu:
      return "0000";
    case Field::Nopeusruutu:
    case Field::Virnoruutu:
      return "0,0";
    case Field::Kompassiruutu:
    case Field::Eksymaruutu:
    case Field::Erantoruutu:
    case Field::Sortoruutu:
    case Field::Virsuruutu:
      return "0  ";
  }
  return "";
}

MemoryView::MemoryView() : rows_(1) {
  for (int f = 0; f < kKentat; ++f) texts_[At(f)] = startText(static_cast<Field>(f));
  enabled_.fill(true);
  enabled_[At(Command::Tulostalaskenta1)] = false;
}

std::string MemoryView::text(Field f) const {
  return texts_.at(At(f));
}
void MemoryView::setText(Field f, const std::string& text) {
  texts_.at(At(f)) = text;
}

int MemoryView::tag(Flag f) const {
  return tags_.at(At(f));
}
void MemoryView::setTag(Flag f, int value) {
  tags_.at(At(f)) = value;
}

std::string MemoryView::cell(int col, int row) const {
  // The [] below checks nothing, so this test is the only guard: with one row, cell(0, 1) reads
  // empty.
  if (col < 0 || col >= kColumns || row < 0 || At(row) >= rows_.size()) return {};
  return rows_[At(row)][At(col)];
}

void MemoryView::setCell(int col, int row, const std::string& text) {
  if (col < 0 || col >= kColumns || row < 0 || At(row) >= rows_.size()) return;
  rows_[At(row)][At(col)] = text;
}

int MemoryView::rowCount() const {
  return static_cast<int>(rows_.size());
}

void MemoryView::setRowCount(int rows) {
  // Rows that remain keep their texts and added ones start empty; 0 or a negative count gives one
  // row.
  rows_.resize(At(rows < 1 ? 1 : rows));
}

void MemoryView::setStatus(const std::string& text) {
  status_ = text;
}

bool MemoryView::isEnabled(Command c) const {
  return enabled_.at(At(c));
}
void MemoryView::setEnabled(Command c, bool on) {
  enabled_.at(At(c)) = on;
}

const MemoryView::Row& MemoryView::row(int r) const {
  return rows_.at(At(r));
}

}  // namespace sheet
