// What screen readers are told about the windows: every control's Finnish accessible name
// (what it is) and, where its tool tip says more, a description; the read-only speed field
// as text that cannot be edited; the drop-down lists (the hemispheres, the fix window's row)
// under their own names with the picked item as their value; the instructions window as a
// dialog.
#pragma once

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

// The read-only speed field: a line edit that screen readers are told is read-only text.
class Lukukentta : public QLineEdit {
  Q_OBJECT

 public:
  using QLineEdit::QLineEdit;
};

// A drop-down list of choices (a hemisphere N/S or E/W, the fix window's leg-table row): a
// list that screen readers know by its own name whatever is picked, the picked item being
// its value (the toolkit's own drop-down list is known on this platform by its picked item).
// The drop-down's list marks the picked item selected, so that a screen reader following the
// selection hears it.
class Valintalista : public QComboBox {
  Q_OBJECT

 public:
  explicit Valintalista(QWidget* parent = nullptr);

 private:
  QString arvo_;  // the picked item's text, as last told to screen readers
};

// A line of results a window shows (the fix window's figures, the route plot's panel):
// screen readers know it by its accessible name, what it tells, and read what it shows as
// its value and its read-only text.
class Tulosteksti : public QLabel {
  Q_OBJECT

 public:
  using QLabel::QLabel;
};

// Speaks a sentence to screen readers without showing anything in the window: an object
// that screen readers know as a notification, which appears with the sentence as its name
// each time one is given.
class Ilmoittaja : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  void ilmoita(const QString& teksti);
  const QString& teksti() const { return teksti_; }

 private:
  QString teksti_;
};

// Installs, once per process, the program's own accessible interfaces: a read-only line
// edit of class Lukukentta is read-only text (never editable text), a Valintalista a list
// named by its accessible name with the picked item as its value and readable text, a
// Tulosteksti read-only text named by its accessible name with what it shows as its value, an
// Ilmoittaja a notification, the instruments' live panel a group of controls, the
// instructions window a dialog, the route-plot window a window
// and its plotting sheet a canvas. Runs by itself when the
// application object is created, before any window exists: the toolkit keeps the first
// interface it makes for a widget, and with a screen reader running it makes them as the
// widgets are created.
void AsennaSaavutettavuus();

// Gives the main window's controls their accessible names and descriptions, found by their
// object names; the tool tips stay as they are.
void NimeaOhjaimet(QWidget* paalomake);
