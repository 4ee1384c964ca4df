/*
 * Passes the sheet's reads and writes straight to the window's controls, so the calculation logic
 * handles only strings, indexes and enum values. A field or command value serves directly as an
 * array index, except for the two lists, the speed field and the print action, which have their
 * own branches. Flags and the status text are kept in this object, while the table calls go on to
 * the table model. The control pointers are used unchecked, so they must be filled before the
 * first call.
 */
#include "ui/ikkunanakyma.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include "ui/etappimalli.h"
#include "ui/maskedit.h"

namespace {

std::string Utf8(const QString& s) {
  return s.toStdString();
}
QString Q(const std::string& s) {
  return QString::fromStdString(s);
}

// A list's text: the selected item's, empty while nothing is selected.
std::string ListanTeksti(const QComboBox* box) {
  return box->currentIndex() < 0 ? std::string() : Utf8(box->currentText());
}

// Writing a list's text selects the item that carries it, or nothing.
void AsetaListanTeksti(QComboBox* box, const std::string& text) {
  // findText gives -1 when no item matches, and index -1 clears the selection, so a text not in
  // the list reads back as empty.
  box->setCurrentIndex(box->findText(Q(text), Qt::MatchExactly));
}

}  // namespace

std::string IkkunaNakyma::text(sheet::Field f) const {
  switch (f) {
    case sheet::Field::LatiBox:
      return ListanTeksti(o_.latiBox);
    case sheet::Field::LongiBox:
      return ListanTeksti(o_.longiBox);
    case sheet::Field::Nopeusruutu:
      return Utf8(o_.nopeus->text());
    default:
      // The cases above must come first: their controls are not MaskEdits, so this array cannot
      // serve them.
      return Utf8(o_.maskit[static_cast<int>(f)]->maskText());
  }
}

void IkkunaNakyma::setText(sheet::Field f, const std::string& text) {
  switch (f) {
    case sheet::Field::LatiBox:
      AsetaListanTeksti(o_.latiBox, text);
      break;
    case sheet::Field::LongiBox:
      AsetaListanTeksti(o_.longiBox, text);
      break;
    case sheet::Field::Nopeusruutu:
      o_.nopeus->setText(Q(text));
      break;
    default:
      o_.maskit[static_cast<int>(f)]->setMaskText(Q(text));
      break;
  }
}

int IkkunaNakyma::tag(sheet::Flag f) const {
  return tags_[static_cast<int>(f)];
}

void IkkunaNakyma::setTag(sheet::Flag f, int value) {
  tags_[static_cast<int>(f)] = value;
}

std::string IkkunaNakyma::cell(int col, int row) const {
  return o_.taulukko->solu(col, row);
}

void IkkunaNakyma::setCell(int col, int row, const std::string& text) {
  o_.taulukko->asetaSolu(col, row, text);
}

int IkkunaNakyma::rowCount() const {
  return o_.taulukko->rivit();
}

void IkkunaNakyma::setRowCount(int rows) {
  o_.taulukko->asetaRivit(rows);
}

void IkkunaNakyma::beginBatch() {
  o_.taulukko->beginBatch();
}

void IkkunaNakyma::endBatch() {
  o_.taulukko->endBatch();
}

void IkkunaNakyma::setStatus(const std::string& text) {
  // Kept apart from the label so that statusText() returns the exact bytes, with no round trip
  // through QString.
  tila_ = text;
  o_.tila->setText(Q(text));
}

bool IkkunaNakyma::isEnabled(sheet::Command c) const {
  // Printing is a QAction, not a QWidget. Its place in napit is null, so it has to branch off
  // before the indexing.
  if (c == sheet::Command::Tulostalaskenta1) return o_.tulosta->isEnabled();
  return o_.napit[static_cast<int>(c)]->isEnabled();
}

void IkkunaNakyma::setEnabled(sheet::Command c, bool on) {
  if (c == sheet::Command::Tulostalaskenta1)
    o_.tulosta->setEnabled(on);
  else
    o_.napit[static_cast<int>(c)]->setEnabled(on);
}
