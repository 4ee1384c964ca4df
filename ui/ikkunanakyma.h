// The calculation sheet's view bound to the main window's real controls.
#pragma once

#include <QPointer>
#include <array>
#include <string>

#include "sheet/taulukko.h"
#include "sheet/view.h"

class EtappiMalli;
class MaskEdit;
class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QWidget;

class IkkunaNakyma : public sheet::View {
 public:
  static constexpr int kKomennot = static_cast<int>(sheet::Command::Tulostalaskenta1) + 1;

  // The controls, filled in by the window before the sheet first uses the view.
  struct Ohjaimet {
    std::array<MaskEdit*, sheet::kKentat> maskit{};  // the masked fields, by sheet::Field
    QLineEdit* nopeus = nullptr;                     // Nopeusruutu
    QComboBox* latiBox = nullptr;
    QComboBox* longiBox = nullptr;
    EtappiMalli* taulukko = nullptr;          // the texts of StringGrid1
    QLabel* tila = nullptr;                   // the one panel of StatusBar1
    std::array<QWidget*, kKomennot> napit{};  // buttons by sheet::Command (print: nullptr)
    QAction* tulosta = nullptr;               // Tulostalaskenta1
  };

  explicit IkkunaNakyma(const Ohjaimet& o) : o_(o) {}

  std::string text(sheet::Field f) const override;
  void setText(sheet::Field f, const std::string& text) override;
  int tag(sheet::Flag f) const override;
  void setTag(sheet::Flag f, int value) override;
  std::string cell(int col, int row) const override;
  void setCell(int col, int row, const std::string& text) override;
  int rowCount() const override;
  void setRowCount(int rows) override;
  void beginBatch() override;
  void endBatch() override;
  void setStatus(const std::string& text) override;
  std::string statusText() const override { return tila_; }
  bool isEnabled(sheet::Command c) const override;
  void setEnabled(sheet::Command c, bool on) override;

 private:
  Ohjaimet o_;
  std::array<int, 2> tags_{};
  std::string tila_;  // the status text as written, byte for byte
};
