// Test helpers for the window tests: a watch that fails the test on any modal window it
// did not ask for (and closes it, so that the test cannot hang), a main window whose error
// box records its texts instead of blocking and whose handlers leave a trace, saves and
// opens its calculation by the file menu and gives its table's texts, and typing from
// tables of field texts (the window's twin of sheet/testing/typing.h).
#pragma once

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>

#include "nav/nav.h"
#include "sheet/sheet.h"
#include "sheet/taulukko.h"
#include "ui/maskedit.h"
#include "ui/paalomake.h"
#include "ui/tiedostokomennot.h"

// Watches for modal windows while a test runs. A modal window that the test announced
// with expect() is handed to the test's function; any other one is recorded as a failure
// and closed.
class ModalWatch : public QObject {
 public:
  ModalWatch() {
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] { poll(); });
    timer_.start();
  }

  // The next modal window goes to `f`, which must close it.
  void expect(std::function<void(QWidget*)> f) { expected_ = std::move(f); }
  bool expectationPending() const { return static_cast<bool>(expected_); }
  const QStringList& unexpected() const { return unexpected_; }

 private:
  // A window once handed out stays handled while it is shown: a dialog still open after its
  // handler returned (waiting for its own model, or under a question it asked) is not the
  // next modal window.
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Hide) {
      handled_.removeIf([o](const QPointer<QObject>& p) { return p.data() == o; });
      o->removeEventFilter(this);
    }
    return false;
  }

  void poll() {
    QWidget* modal = QApplication::activeModalWidget();
    handled_.removeIf([](const QPointer<QObject>& p) { return p.isNull(); });
    if (!modal || modal == handling_ ||
        std::any_of(handled_.cbegin(), handled_.cend(),
                    [modal](const QPointer<QObject>& p) { return p.data() == modal; }))
      return;
    handling_ = modal;
    handled_ << QPointer<QObject>(modal);
    modal->installEventFilter(this);
    if (expected_) {
      auto f = std::move(expected_);
      expected_ = nullptr;
      f(modal);
    } else {
      QString what =
          QString::fromLatin1(modal->metaObject()->className()) + u' ' + modal->windowTitle();
      if (auto* box = qobject_cast<QMessageBox*>(modal)) what += QStringLiteral(": ") + box->text();
      unexpected_ << what;
      if (auto* d = qobject_cast<QDialog*>(modal))
        d->done(0);
      else
        modal->close();
    }
    handling_ = nullptr;
  }

  QTimer timer_;
  std::function<void(QWidget*)> expected_;
  QPointer<QWidget> handling_;
  QList<QPointer<QObject>> handled_;
  QStringList unexpected_;
};

// A field of a window, by its name, and a text for it.
using FieldText = std::pair<const char*, const char*>;

// Types into the named fields of a window as a navigator does, in the table's order: each
// field tabbed into, the text typed key by key, the field left by Tab.
inline void TypeFields(QWidget* window, std::initializer_list<FieldText> fields) {
  for (const auto& [name, text] : fields) {
    auto* field = window->findChild<QWidget*>(QString::fromLatin1(name));
    QVERIFY2(field, name);
    field->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(field, QString::fromUtf8(text));
    QTest::keyClick(field, Qt::Key_Tab);
  }
}

// A main window under test, shown and active, recording its error boxes and trace.
struct Ikkuna {
  std::unique_ptr<Paalomake> w;
  QStringList errors;  // texts the error box was asked to show, in order
  QStringList trace;   // handlers run, in order

  Ikkuna() {
    w = std::make_unique<Paalomake>();
    w->ohjain().setErrorBox([this](const QString&, const QString& text) { errors << text; });
    w->ohjain().setTrace([this](const QString& name) {
      // Typing into the first field changes its text on every key; the trace is about
      // the order of exit, enter and click handlers.
      if (name != QLatin1String("LahtolatiasChange")) trace << name;
    });
    w->show();
    w->activateWindow();
  }

  bool activate() { return QTest::qWaitForWindowActive(w.get()); }

  template <typename T = QWidget>
  T* get(const char* name) const {
    return w->findChild<T*>(QString::fromLatin1(name));
  }
  MaskEdit* mask(const char* name) const { return get<MaskEdit>(name); }
  QAbstractButton* button(const char* name) const { return get<QAbstractButton>(name); }
  static QWidget* focus() { return QApplication::focusWidget(); }
  QString focusName() const { return focus() ? focus()->objectName() : QString(); }

  // Keys as a person presses them, to whatever has the focus.
  static void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QTest::keyClick(focus(), k, m);
  }
  static void type(const QString& text) { QTest::keyClicks(focus(), text); }
  // Types each text into whatever has the focus and leaves it by Tab, going through the
  // controls in tab order from the focus; an empty text leaves its control as it is.
  static void typeTabbed(std::initializer_list<const char*> texts) {
    for (const char* t : texts) {
      type(QString::fromUtf8(t));
      key(Qt::Key_Tab);
    }
  }
  void typeFields(std::initializer_list<FieldText> fields) const { TypeFields(w.get(), fields); }
  // Puts the texts into the masked fields as they would show them, typing nothing and
  // leaving no field (no exit check runs).
  void setFields(std::initializer_list<FieldText> fields) const {
    for (const auto& [name, text] : fields) mask(name)->setMaskText(QString::fromUtf8(text));
  }
  // The leg's texts put into its fields as setFields does (none: the fields as they are),
  // then the accept-leg button clicked as the window clicks it.
  void acceptLeg(std::initializer_list<FieldText> fields = {}) const {
    setFields(fields);
    w->ohjain().click(button("Okarvotnappi"));
  }
  static void click(QWidget* target) {
    QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, target->rect().center());
  }
  QString cell(int col, int row) const {
    return QString::fromStdString(w->laskenta().view().cell(col, row));
  }
  int rows() const { return w->laskenta().view().rowCount(); }
  // The file menu's chooser answers `polku` to every question from now on (until it is set
  // again), as a navigator picking that file would.
  void valitsee(const QString& polku) const {
    w->tiedostot().setValitsin(
        [polku](QWidget*, const Tiedostokomennot::Kysely&) { return polku; });
  }
  // The calculation saved to `polku` by "Tallenna laskenta", or `polku` opened by "Avaa
  // laskenta" (the chooser answering `polku` from now on).
  void tallenna(const QString& polku) const {
    valitsee(polku);
    get<QAction>("Tallennalaskenta1")->trigger();
  }
  void avaa(const QString& polku) const {
    valitsee(polku);
    get<QAction>("Avaalaskenta1")->trigger();
  }
  bool on(sheet::Command c) const { return w->laskenta().view().isEnabled(c); }

  // Sets the departure fields and accepts the departure with Enter from the first field.
  void acceptDeparture(const char* latias = "60", const char* latimin = "00,0",
                       const char* lonas = "025", const char* lonmin = "00,0") {
    setFields({{"Lahtolatias", latias},
               {"Lahtolatimin", latimin},
               {"Lahtolonas", lonas},
               {"Lahtolonmin", lonmin}});
    mask("Lahtolatias")->setFocus(Qt::TabFocusReason);
    key(Qt::Key_Return);
  }
};

// The table's texts, row by row: each row's cells, left to right, joined by "|".
inline QStringList Taulukko(const Ikkuna& w) {
  QStringList rivit;
  for (int r = 0; r < w.rows(); ++r) {
    QStringList solut;
    for (int c = 0; c < sheet::kColumns; ++c) solut << w.cell(c, r);
    rivit << solut.join(u'|');
  }
  return rivit;
}

// A window test's start: a watch, then the main window, shown; true once it is active.
inline bool AvaaIkkuna(std::unique_ptr<ModalWatch>& watch, std::unique_ptr<Ikkuna>& ik) {
  watch = std::make_unique<ModalWatch>();
  ik = std::make_unique<Ikkuna>();
  return ik->activate();
}

// A window test's end: the window and the watch closed, then a failure for any modal window
// the test did not ask for and any error box it did not expect.
inline void SuljeIkkuna(std::unique_ptr<ModalWatch>& watch, std::unique_ptr<Ikkuna>& ik) {
  const QStringList unexpected = watch->unexpected();
  const QStringList errors = ik ? ik->errors : QStringList();
  ik.reset();
  watch.reset();
  QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected.join(u"; ")));
  QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u"; ")));
}
