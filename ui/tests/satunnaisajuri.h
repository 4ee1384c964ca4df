// Test support: the seeded random-event stream of the window tests (digits, signs, commas,
// Tab and Shift+Tab, Enter, Space, Escape, arrows, Alt+letters, cut, copy and paste, mouse
// clicks on the controls, every error box closed with Enter, Escape, Space or a click),
// driven at a main window found by its controls' names. tst_satunnaiset runs it with every
// control; the journal's kill test runs it, in a test and through the test driver plugin in
// the real program, as a stream that never closes the window (no click on "&Sulje", no
// Alt+S, no Enter or Space on it): the window must live until it is killed.
//
// Uses Qt and QtTest only, nothing of the program's own code.
#pragma once

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <memory>
#include <random>

// The seeded random-event stream itself, at a main window found by its controls' names:
// every event and every error box closed comes from the one generator, in the order they
// happen, so a seed gives the same events wherever the stream runs. A stream that may not
// close the window leaves its close button out of the controls it clicks, and leaves out
// Enter and Space on that button and Alt+S; the generator's draws stay as they would be.
class Satunnaissarja {
 public:
  Satunnaissarja(QWidget* ikkuna, quint64 siemen, bool saaSulkea)
      : rng_(siemen), saaSulkea_(saaSulkea) {
    for (const char* name :
         {"Lahtolatias",   "Lahtolatimin", "LatiBox",     "Lahtolonas", "Lahtolonmin",
          "LongiBox",      "Oklahto",      "Aikaruutu",   "Matkaruutu", "Nopeusruutu",
          "Kompassiruutu", "Eksymaruutu",  "Erantoruutu", "Sortoruutu", "Virsuruutu",
          "Virnoruutu",    "Okarvotnappi", "Laskenappi",  "Perunappi",  "Suljenappi",
          "Lopetanappi",   "StringGrid1"}) {
      if (!saaSulkea_ && qstrcmp(name, "Suljenappi") == 0) continue;
      if (QWidget* c = ikkuna->findChild<QWidget*>(QString::fromLatin1(name))) controls_ << c;
    }
  }

  // Every control was found.
  bool valmis() const { return controls_.size() == (saaSulkea_ ? 22 : 21); }

  // Makes event number i of the stream and tells what it was. Every other stretch of events
  // leaves the undo button alone, so that the table also grows long.
  QString tapahtuma(quint64 i) {
    building_ = (i / 2000) % 2 == 1;
    return event();
  }

  // Closes an error box as a person would: Enter, Escape, Space on its button or a click.
  // False when it stayed open; it is then closed all the same.
  bool suljeVirheruutu(QMessageBox* box) {
    QAbstractButton* ok = box->button(QMessageBox::Ok);
    switch (uniform(0, 3)) {
      case 0:
        QTest::keyClick(box, Qt::Key_Return);
        break;
      case 1:
        QTest::keyClick(box, Qt::Key_Escape);
        break;
      case 2:
        QTest::keyClick(ok, Qt::Key_Space);
        break;
      default:
        QTest::mouseClick(ok, Qt::LeftButton);
        break;
    }
    if (!box->isVisible()) return true;
    box->done(0);
    return false;
  }

 private:
  int uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  bool chance(int percent) { return uniform(0, 99) < percent; }

  static QWidget* keyTarget() {
    if (QWidget* f = QApplication::focusWidget()) return f;
    if (QWidget* p = QApplication::activePopupWidget()) return p;
    return QApplication::activeWindow();
  }

  QString randomText() {
    static const QString kChars = QStringLiteral("0123456789012345678,,--++ .:Eeä x");
    QString s;
    const int n = uniform(0, 8);
    for (int i = 0; i < n; ++i) s += kChars[uniform(0, static_cast<int>(kChars.size()) - 1)];
    return s;
  }

  QString event() {
    const int kind = uniform(0, 99);
    if (kind < 25) {
      QWidget* c = controls_[uniform(0, static_cast<int>(controls_.size()) - 1)];
      if (building_ && c->objectName() == QLatin1String("Perunappi")) return QStringLiteral("none");
      QWidget* target = c;
      if (auto* grid = qobject_cast<QAbstractScrollArea*>(c)) target = grid->viewport();
      const QPoint at(uniform(1, qMax(1, target->width() - 2)),
                      uniform(1, qMax(1, target->height() - 2)));
      QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, at);
      return QStringLiteral("click %1 at %2,%3").arg(c->objectName()).arg(at.x()).arg(at.y());
    }
    QWidget* target = keyTarget();
    if (!target) return QStringLiteral("no key target");
    const QString on = QStringLiteral(" on ") + target->objectName();
    if (kind < 55) {
      const char c = static_cast<char>('0' + uniform(0, 9));
      QTest::keyClick(target, c);
      return QString(QChar(c)) + on;
    }
    if (kind < 60) {
      const char c = "+-,"[uniform(0, 2)];
      QTest::keyClick(target, c);
      return QString(QChar(c)) + on;
    }
    if (kind < 70) {
      QTest::keyClick(target, Qt::Key_Tab);
      return QStringLiteral("Tab") + on;
    }
    if (kind < 74) {
      QTest::keyClick(target, Qt::Key_Backtab, Qt::ShiftModifier);
      return QStringLiteral("Shift+Tab") + on;
    }
    // Enter and Space on the close button would close the window.
    const bool sulkisi = !saaSulkea_ && target->objectName() == QLatin1String("Suljenappi");
    if (kind < 80) {
      const Qt::Key k = chance(80) ? Qt::Key_Return : Qt::Key_Enter;
      if (sulkisi) return QStringLiteral("none");
      QTest::keyClick(target, k);
      return QStringLiteral("Enter") + on;
    }
    if (kind < 84) {
      if (sulkisi) return QStringLiteral("none");
      QTest::keyClick(target, Qt::Key_Space);
      return QStringLiteral("Space") + on;
    }
    if (kind < 86) {
      QTest::keyClick(target, Qt::Key_Escape);
      return QStringLiteral("Escape") + on;
    }
    if (kind < 91) {
      const Qt::Key arrows[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down};
      const Qt::Key k = arrows[uniform(0, 3)];
      QTest::keyClick(target, k);
      return QStringLiteral("arrow %1").arg(int(k)) + on;
    }
    if (kind < 95) {
      // The buttons' letters most of the time, any letter now and then.
      const QString letters = QStringLiteral("LPLPLOTALP");
      QChar l = chance(80) ? letters[uniform(0, static_cast<int>(letters.size()) - 1)]
                           : QChar(u'A' + uniform(0, 25));
      if (building_ && l == u'P') l = u'L';
      if (!saaSulkea_ && l == u'S') return QStringLiteral("none");  // would close the window
      QTest::keyClick(target, Qt::Key(Qt::Key_A + (l.unicode() - u'A')), Qt::AltModifier);
      return QStringLiteral("Alt+") + l + on;
    }
    const Qt::Key keys[] = {Qt::Key_X, Qt::Key_C, Qt::Key_V};
    const Qt::Key k = keys[uniform(0, 2)];
    QString clip;
    if (k == Qt::Key_V && chance(60)) {
      clip = randomText();
      QGuiApplication::clipboard()->setText(clip);
    }
    QTest::keyClick(target, k, Qt::ControlModifier);
    return QStringLiteral("Ctrl+%1 [%2]").arg(QChar(char16_t(k))).arg(clip) + on;
  }

  std::mt19937_64 rng_;
  const bool saaSulkea_;
  QList<QWidget*> controls_;
  bool building_ = false;
};

// The stream that never closes the window, each event's error boxes closed while it runs.
class Satunnaisajuri : public QObject {
 public:
  Satunnaisajuri(QWidget* ikkuna, quint64 siemen) : sarja_(ikkuna, siemen, false) {
    sulkija_.setInterval(1);
    connect(&sulkija_, &QTimer::timeout, this, [this] { suljeVirheruutu(); });
  }

  bool valmis() const { return sarja_.valmis(); }

  // Event number i of the stream, and the events it set off.
  QString aja(quint64 i) {
    sulkija_.start();
    const QString mita = sarja_.tapahtuma(i);
    QCoreApplication::processEvents();
    sulkija_.stop();
    return mita;
  }

 private:
  void suljeVirheruutu() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || box->objectName() != QLatin1String("Virheruutu") || !box->isVisible()) return;
    sarja_.suljeVirheruutu(box);
  }

  Satunnaissarja sarja_;
  QTimer sulkija_;
};

// What the window shows, one "name=value" line each: the field and list texts, the table's
// cells, the sheet's status text, the enabled states of the command buttons and of the
// print command.
inline QString NakyvaTila(QWidget* w) {
  QStringList t;
  for (QLineEdit* e : w->findChildren<QLineEdit*>()) {
    if (!e->objectName().isEmpty() && !e->objectName().startsWith(QLatin1String("qt_")))
      t << e->objectName() + u'=' + e->text();
  }
  for (const char* n : {"LatiBox", "LongiBox"}) {
    if (auto* c = w->findChild<QComboBox*>(QString::fromLatin1(n)))
      t << c->objectName() + u'=' + c->currentText();
  }
  if (auto* g = w->findChild<QAbstractItemView*>(QStringLiteral("StringGrid1"))) {
    const QAbstractItemModel* m = g->model();
    t << QStringLiteral("rivit=%1").arg(m->rowCount());
    for (int r = 0; r < m->rowCount(); ++r) {
      QStringList rivi;
      for (int c = 0; c < m->columnCount(); ++c) rivi << m->index(r, c).data().toString();
      t << QStringLiteral("rivi%1=").arg(r) + rivi.join(u'|');
    }
  }
  if (auto* l = w->findChild<QLabel*>(QStringLiteral("StatusBar1Panel0")))
    t << QStringLiteral("tila=") + l->text();
  for (const char* n : {"Oklahto", "Okarvotnappi", "Laskenappi", "Perunappi", "Lopetanappi"}) {
    if (auto* b = w->findChild<QAbstractButton*>(QString::fromLatin1(n)))
      t << b->objectName() + (b->isEnabled() ? QStringLiteral("=1") : QStringLiteral("=0"));
  }
  if (auto* a = w->findChild<QAction*>(QStringLiteral("Tulostalaskenta1")))
    t << QStringLiteral("Tulostalaskenta1=") + (a->isEnabled() ? u'1' : u'0');
  t.sort();
  return t.join(u'\n') + u'\n';
}
