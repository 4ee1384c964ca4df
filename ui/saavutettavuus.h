// What screen readers are told about the windows: every control's Finnish accessible name
// (what it is) and, where its tool tip says more, a description; the read-only speed field
// as text that cannot be edited; the drop-down lists (the hemispheres, the fix window's row)
// under their own names with the picked item as their value; the instructions window as a
// dialog.
#pragma once

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>
#include <QTimer>
#include <utility>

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
//
// Sentences given within `kKoontaMs` of the first are spoken as one, joined in the order
// given (each closed by a full stop), and the notification appears once, at the end of
// that time: a screen reader reads the name when it handles the event, after the program
// has gone on, and speaking a notification interrupts the one before, so two sentences of
// the same moment (an alarm, and the data fresh again) would otherwise be heard as the
// last alone. The same sentence twice within the time is spoken once, and a sentence given
// with the `aihe` of one still waiting (a state, such as the instruments' data stale or
// fresh) takes its place: only the state as it came to be is spoken.
class Ilmoittaja : public QObject {
  Q_OBJECT

 public:
  static constexpr int kKoontaMs = 200;

  explicit Ilmoittaja(QObject* parent = nullptr);

  void ilmoita(const QString& teksti, const QString& aihe = {});
  // The last sentence given.
  const QString& teksti() const { return teksti_; }
  // What screen readers were last told: the notification's name.
  const QString& kuultava() const { return kuultava_; }

 private:
  void kerro();

  QString teksti_, kuultava_;
  // The sentences given since the first not yet told, with their subjects.
  QList<std::pair<QString, QString>> kootut_;
  QTimer kooste_;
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
