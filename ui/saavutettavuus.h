// What screen readers are told about the windows: every control's Finnish accessible name
// (what it is) and, where its tool tip says more, a description; the read-only speed field
// as text that cannot be edited; the instructions window as a dialog.
#pragma once

#include <QLineEdit>

// The read-only speed field: a line edit that screen readers are told is read-only text.
class Lukukentta : public QLineEdit {
  Q_OBJECT

 public:
  using QLineEdit::QLineEdit;
};

// Installs, once per process, the program's own accessible interfaces: a read-only line
// edit of class Lukukentta is read-only text (never editable text), and the instructions window a
// dialog.
void AsennaSaavutettavuus();

// Gives the main window's controls their accessible names and descriptions, found by their
// object names; the tool tips stay as they are.
void NimeaOhjaimet(QWidget* paalomake);
