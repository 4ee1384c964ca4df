// The masked field as a widget: keys, focus, the clipboard and the mouse reach its text only
// through the mask, and the keys the window needs pass through it.
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <memory>
#include <vector>

#include "ui/maskedit.h"

namespace {

// A window holding the fields side by side; records the keys that reach it.
class Window : public QWidget {
 public:
  // Keys in order of arrival. A press sent to a field is recorded here only if the field ignores
  // it and Qt passes it up to the parent, so an empty list means the field took every key.
  std::vector<int> keys;

  // Fields stand 60 pixels apart (x = 10, 70, 130) and follow each other in the Tab order as they
  // are added. The window is their parent and deletes them. Add them before showActive(), since Qt
  // does not show a child created after its parent is shown.
  MaskEdit* add(const QString& mask, const QString& start) {
    auto* edit = new MaskEdit(mask, this);
    edit->setGeometry(10 + 60 * fields_++, 10, 50, 24);
    edit->setMaskText(start);
    return edit;
  }

  // Focus arrives only in an active window, so the tests that use focus stop here if activation
  // times out.
  bool showActive() {
    resize(400, 50);
    show();
    activateWindow();
    return QTest::qWaitForWindowActive(this);
  }

 protected:
  // The base class is not called: it would ignore the event, whereas here the press ends with
  // being recorded.
  void keyPressEvent(QKeyEvent* e) override { keys.push_back(e->key()); }

 private:
  int fields_ = 0;
};

// The place nearest to which a click puts the cursor at `pos` (between characters).
QPoint PointAt(MaskEdit* edit, int pos) {
  // Scans along the middle of the field and returns the first pixel that maps to `pos`. The null
  // point means not found; it can't be mistaken for a hit, because a hit has y = 12 in these
  // fields 24 pixels high.
  for (int x = 0; x < edit->width(); ++x) {
    const QPoint p(x, edit->height() / 2);
    if (edit->cursorPositionAt(p) == pos) return p;
  }
  return {};
}

}  // namespace

// Most tests go the same way: add the fields, show the window, give a field the focus, and only
// then create the signal spies, so that the counts cover just the keys or clicks under test.
class TstMaskEdit : public QObject {
  Q_OBJECT

 private slots:
  // The time separator in a mask follows the default locale at the moment the field is built. The
  // C locale keeps it a colon, whatever the machine's settings.
  void initTestCase() { QLocale::setDefault(QLocale::c()); }
  void init() { window_ = std::make_unique<Window>(); }
  void cleanup() { window_.reset(); }

  // A mask has three parts: the positions, a flag and the blank character. With flag 1 maskText()
  // keeps the separator and the blanks ("5 , "); with 0 it leaves out the separator and the blanks
  // at the end ("01:3 " reads "013").
  void typing_data() {
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("read");
    QTest::addColumn<int>("refusals");
    QTest::addColumn<QString>("selected");  // shown selected after the keys

    // The whole field is selected on entry, so the 5 replaces everything. The cursor then stands
    // on the second position, whose blank is shown selected.
    QTest::newRow("minutes 5 leaves a gap before the comma") << "99,9;1; "
                                                             << "00,0"
                                                             << "5"
                                                             << "5 , "
                                                             << "5 , " << 0 << " ";
    // The third key lands after the comma without the comma being typed. The cursor is then past
    // the last position, so nothing is selected.
    QTest::newRow("minutes 055") << "99,9;1; "
                                 << "00,0"
                                 << "055"
                                 << "05,5"
                                 << "05,5" << 0 << "";
    // A typed comma jumps to the decimal and leaves the positions it passes blank.
    QTest::newRow("distance comma first") << "99,9;1; "
                                          << "00,0"
                                          << ",5"
                                          << "  ,5"
                                          << "  ,5" << 0 << "";
    // A refused first key must not empty the field: the old text stays, still wholly selected.
    QTest::newRow("course refuses minus") << "999;1; "
                                          << "0"
                                          << "-"
                                          << "0  "
                                          << "0  " << 1 << "0  ";
    QTest::newRow("deviation takes minus") << "#99;1; "
                                           << "0"
                                           << "-5"
                                           << "-5 "
                                           << "-5 " << 0 << " ";
    QTest::newRow("time 013 reads without the empty end") << "99:99;0; "
                                                          << "0000"
                                                          << "013"
                                                          << "01:3 "
                                                          << "013" << 0 << " ";
    // A refused letter does not move the cursor, so the 2 goes right after the 1. The selected
    // blank shows that the cursor has already stepped over the colon.
    QTest::newRow("time letter refused") << "99:99;0; "
                                         << "0000"
                                         << "1x2"
                                         << "12:  "
                                         << "12" << 1 << " ";
  }

  void typing() {
    QFETCH(QString, mask);
    QFETCH(QString, start);
    QFETCH(QString, keys);
    QFETCH(QString, shown);
    QFETCH(QString, read);
    QFETCH(int, refusals);
    QFETCH(QString, selected);
    MaskEdit* edit = window_->add(mask, start);
    QVERIFY(window_->showActive());
    edit->setFocus(Qt::TabFocusReason);
    QCOMPARE(edit->selectedText(), edit->text());  // entered by keyboard: all selected
    QSignalSpy refused(edit, &MaskEdit::refused);
    QTest::keyClicks(edit, keys);
    QCOMPARE(edit->text(), shown);
    QCOMPARE(edit->maskText(), read);
    QCOMPARE(refused.count(), refusals);
    QCOMPARE(edit->selectedText(), selected);
  }

  void tabOutKeepsTheTextAndSelectsTheNextField() {
    MaskEdit* minutes = window_->add("99,9;1; ", "00,0");
    MaskEdit* degrees = window_->add("999;1; ", "000");
    QVERIFY(window_->showActive());
    minutes->setFocus(Qt::TabFocusReason);
    QSignalSpy changed(minutes, &MaskEdit::maskTextChanged);
    QSignalSpy left(minutes, &MaskEdit::focusLeft);
    QSignalSpy entered(degrees, &MaskEdit::focusEntered);
    QTest::keyClicks(minutes, "5");
    QTest::keyClick(minutes, Qt::Key_Tab);
    QVERIFY(degrees->hasFocus());
    QCOMPARE(minutes->maskText(), QString("5 , "));
    // The one change comes from typing the 5; leaving the field must not report another.
    QCOMPARE(changed.count(), 1);
    QVERIFY(!minutes->hasSelectedText());
    QCOMPARE(left.count(), 1);
    // The first argument of the first emission: the signal carries the reason for the focus
    // change, by which Tab can be told from a click.
    QCOMPARE(left.at(0).at(0).value<Qt::FocusReason>(), Qt::TabFocusReason);
    QCOMPARE(entered.count(), 1);
    QCOMPARE(degrees->selectedText(), QString("000"));
    // Backtab comes back with everything selected; the first key empties the field.
    QTest::keyClick(degrees, Qt::Key_Backtab);
    QVERIFY(minutes->hasFocus());
    QCOMPARE(minutes->selectedText(), QString("5 , "));
    QTest::keyClicks(minutes, "7");
    QCOMPARE(minutes->text(), QString("7 , "));
  }

  void escapeRestoresTheTextFromTheFocus() {
    MaskEdit* minutes = window_->add("99,9;1; ", "12,5");
    QVERIFY(window_->showActive());
    minutes->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(minutes, "3");
    // Delete meets a position that is already blank, so the text stays "3 , ". The spy is created
    // after it and sees only the change made by Escape.
    QTest::keyClick(minutes, Qt::Key_Delete);
    QCOMPARE(minutes->text(), QString("3 , "));
    QSignalSpy changed(minutes, &MaskEdit::maskTextChanged);
    QTest::keyClick(minutes, Qt::Key_Escape);
    QCOMPARE(minutes->maskText(), QString("12,5"));
    QCOMPARE(changed.count(), 1);
    QVERIFY(window_->keys.empty());  // the field took the Escape
  }

  void enterAndAltLetterReachTheWindow() {
    MaskEdit* minutes = window_->add("99,9;1; ", "12,5");
    QVERIFY(window_->showActive());
    minutes->setFocus(Qt::TabFocusReason);
    QTest::keyClick(minutes, Qt::Key_Return);
    QTest::keyClick(minutes, Qt::Key_Enter, Qt::KeypadModifier);
    QTest::keyClick(minutes, Qt::Key_L, Qt::AltModifier);
    // At least three, not exactly: QTest also sends a press of the Alt key itself, which may reach
    // the window too. The three keys of interest are therefore counted one by one.
    QVERIFY(window_->keys.size() >= 3);
    QVERIFY(std::count(window_->keys.begin(), window_->keys.end(), int(Qt::Key_Return)) == 1);
    QVERIFY(std::count(window_->keys.begin(), window_->keys.end(), int(Qt::Key_Enter)) == 1);
    QVERIFY(std::count(window_->keys.begin(), window_->keys.end(), int(Qt::Key_L)) == 1);
    QVERIFY(minutes->hasFocus());
    QCOMPARE(minutes->maskText(), QString("12,5"));
  }

  void upAndDownDoNothing() {
    MaskEdit* first = window_->add("99,9;1; ", "12,5");
    // A second field gives the focus somewhere to go, should Up or Down move it.
    window_->add("99,9;1; ", "00,0");
    QVERIFY(window_->showActive());
    first->setFocus(Qt::TabFocusReason);
    // Right drops the selection and puts the cursor at the end, position 4 of "12,5". Up and Down
    // must leave it there.
    QTest::keyClick(first, Qt::Key_Right);
    QTest::keyClick(first, Qt::Key_Up);
    QTest::keyClick(first, Qt::Key_Down);
    QVERIFY(first->hasFocus());
    QVERIFY(window_->keys.empty());
    QCOMPARE(first->text(), QString("12,5"));
    QCOMPARE(first->cursorPosition(), 4);
  }

  void pasteGoesThroughTheMask() {
    MaskEdit* time = window_->add("99:99;0; ", "0000");
    QVERIFY(window_->showActive());
    time->setFocus(Qt::TabFocusReason);
    QGuiApplication::clipboard()->setText("1230");
    QTest::keyClick(time, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(time->text(), QString("12:30"));
    QCOMPARE(time->maskText(), QString("1230"));
    // Shift+Insert at the cursor; a character the position does not take leaves it empty.
    QGuiApplication::clipboard()->setText("x5");
    // Pasting differs from typing here: the refused x uses up the first position and blanks it,
    // and the 5 goes to the second. The leading blank is also read, as " 530", though this mask
    // drops blanks at the end.
    QTest::keyClick(time, Qt::Key_Home);
    QTest::keyClick(time, Qt::Key_Insert, Qt::ShiftModifier);
    QCOMPARE(time->text(), QString(" 5:30"));
    QCOMPARE(time->maskText(), QString(" 530"));
  }

  void cutAndCopyFillTheClipboard() {
    MaskEdit* course = window_->add("999;1; ", "270");
    QVERIFY(window_->showActive());
    course->setFocus(Qt::TabFocusReason);
    QTest::keyClick(course, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("270"));
    QCOMPARE(course->text(), QString("270"));
    QTest::keyClick(course, Qt::Key_Home);
    // With no selection, the cut takes the one position under the cursor and leaves a blank, so
    // the 7 and the 0 do not move left.
    QTest::keyClick(course, Qt::Key_Delete, Qt::ShiftModifier);  // cuts the position at the cursor
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("2"));
    QCOMPARE(course->text(), QString(" 70"));
    QTest::keyClick(course, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(course, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QString(" 70"));
    QCOMPARE(course->maskText(), QString("   "));
  }

  void mouseFocusPutsTheCursorAtTheClick() {
    MaskEdit* first = window_->add("99;1; ", "00");
    MaskEdit* minutes = window_->add("99,9;1; ", "12,5");
    QVERIFY(window_->showActive());
    // Another field has the focus first, so that the click causes a real focus change with the
    // mouse as its reason.
    first->setFocus(Qt::TabFocusReason);
    QSignalSpy entered(minutes, &MaskEdit::focusEntered);
    // Position 3 of "12,5" is the decimal. A click selects just that position, so the 7 typed next
    // replaces the 5 and leaves the rest, unlike entry by Tab.
    const QPoint decimal = PointAt(minutes, 3);
    QVERIFY(!decimal.isNull());
    QTest::mouseClick(minutes, Qt::LeftButton, {}, decimal);
    QVERIFY(minutes->hasFocus());
    QCOMPARE(entered.count(), 1);
    QCOMPARE(entered.at(0).at(0).value<Qt::FocusReason>(), Qt::MouseFocusReason);
    QCOMPARE(minutes->selectionStart(), 3);
    QCOMPARE(minutes->selectedText(), QString("5"));
    QTest::keyClicks(minutes, "7");
    QCOMPARE(minutes->text(), QString("12,7"));
  }

  void inputMethodTextGoesThroughTheMask() {
    MaskEdit* minutes = window_->add("99,9;1; ", "00,0");
    QVERIFY(window_->showActive());
    minutes->setFocus(Qt::TabFocusReason);
    QSignalSpy refused(minutes, &MaskEdit::refused);
    QInputMethodEvent composed;
    // Committed text behaves as typed keys do: the a is refused without using up a position, and
    // the 5 becomes the first character.
    composed.setCommitString("a5");
    QApplication::sendEvent(minutes, &composed);
    QCOMPARE(refused.count(), 1);
    QCOMPARE(minutes->text(), QString("5 , "));
  }

  void contextMenuPasteGoesThroughTheMask() {
    MaskEdit* course = window_->add("999;1; ", "0");
    QVERIFY(window_->showActive());
    course->setFocus(Qt::TabFocusReason);
    QGuiApplication::clipboard()->setText("-45");
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5),
                            course->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(course, &click);
    // The menu is looked up as a child of the field after sendEvent() has returned, so it must be
    // opened without blocking.
    auto* menu = course->findChild<QMenu*>();
    QVERIFY(menu);
    QAction* paste = nullptr;
    for (QAction* a : menu->actions()) {
      // Only the start is compared, because a shortcut may follow the label. Using the same
      // translation call keeps the match independent of the language.
      if (a->text().startsWith(QLineEdit::tr("&Paste"))) paste = a;
    }
    QVERIFY(paste);
    QVERIFY(paste->isEnabled());
    paste->trigger();
    menu->close();
    // The minus is not valid in this mask and leaves the first position blank, as in the keyboard
    // paste; 4 and 5 fill the other two.
    QCOMPARE(course->text(), QString(" 45"));
  }

  void writtenTextIsFittedAndReported() {
    MaskEdit* course = window_->add("999;1; ", "270");
    QSignalSpy changed(course, &MaskEdit::maskTextChanged);
    // The field is neither shown nor focused: writing from code needs neither, and it leaves
    // nothing selected.
    course->setMaskText("0");
    QCOMPARE(course->text(), QString("0  "));
    QCOMPARE(course->maskText(), QString("0  "));
    QCOMPARE(changed.count(), 1);
    course->setMaskText("0");
    QCOMPARE(changed.count(), 1);  // no change, no report
    QVERIFY(!course->hasSelectedText());
  }

  void finnishTimeSeparator() {
    QLocale::setDefault(QLocale(QLocale::Finnish, QLocale::Finland));
    MaskEdit* time = window_->add("99:99;0; ", "0000");
    MaskEdit* minutes = window_->add("99,9;1; ", "00,0");
    // Restored before the first check, since a failing QCOMPARE returns at once and would leave
    // the Finnish locale to later tests. The fields already built keep their separators.
    QLocale::setDefault(QLocale::c());
    QCOMPARE(time->text(), QString("00.00"));
    QCOMPARE(minutes->text(), QString("00,0"));  // the comma stays a comma
    QVERIFY(window_->showActive());
    time->setFocus(Qt::TabFocusReason);
    QSignalSpy refused(time, &MaskEdit::refused);
    QTest::keyClicks(time, ":");
    QCOMPARE(refused.count(), 1);
    // The point is now the separator: after the 1 it jumps to the minutes and leaves the second
    // hour position blank. Reading drops the point and the blank at the end but keeps the inner
    // one, giving "1 3".
    QTest::keyClicks(time, "1.3");
    QCOMPARE(refused.count(), 1);
    QCOMPARE(time->text(), QString("1 .3 "));
    QCOMPARE(time->maskText(), QString("1 3"));
  }

 private:
  // Replaced before each test and destroyed after it together with its fields, so no focus, text
  // or recorded key carries over.
  std::unique_ptr<Window> window_;
};

QTEST_MAIN(TstMaskEdit)
#include "tst_maskedit.moc"
