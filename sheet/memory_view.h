// The calculation sheet's view kept in memory: the main window's fields, flags, leg table,
// status text and command states as plain values. It starts as the window does before
// FormCreate: every field at its start text, both lists without a selection, one empty
// table row, an empty status text, the four buttons on and the print command off.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "sheet/taulukko.h"
#include "sheet/view.h"

namespace sheet {

class MemoryView : public View {
 public:
  using Row = std::array<std::string, kColumns>;

  MemoryView();

  // View
  std::string text(Field f) const override;
  void setText(Field f, const std::string& text) override;
  int tag(Flag f) const override;
  void setTag(Flag f, int value) override;
  // Cells outside the 16 columns or the current rows read empty; writes to them are
  // ignored.
  std::string cell(int col, int row) const override;
  void setCell(int col, int row, const std::string& text) override;
  int rowCount() const override;
  void setRowCount(int rows) override;
  void setStatus(const std::string& text) override;
  std::string statusText() const override { return status_; }
  bool isEnabled(Command c) const override;
  void setEnabled(Command c, bool on) override;

  // Plain accessors for tests and the printout.
  const std::string& status() const { return status_; }
  const std::vector<Row>& rows() const { return rows_; }
  const Row& row(int r) const;  // r must be a current row
  // The start text of a field, as the window defines it.
  static std::string startText(Field f);

 private:
  static constexpr int kCommands = static_cast<int>(Command::Tulostalaskenta1) + 1;

  std::array<std::string, kKentat> texts_;
  std::array<int, 2> tags_{};
  std::array<bool, kCommands> enabled_{};
  std::vector<Row> rows_;
  std::string status_;
};

}  // namespace sheet
