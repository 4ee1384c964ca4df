// The instructions window and the About window, and how the main window's "Info" menu
// opens them.
#include <QAction>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>

#include "ui/aboutbox.h"
#include "ui/ohjelomake.h"
#include "ui/tests/ikkunatesti.h"

// Each test runs on a fresh main window built in init(), with both windows under test attached to
// it by liitaIkkunat(). A test fires a menu action through choose() and then reads the result from
// the windows' state and from ik->trace, which names the handlers that ran. Modal windows are
// answered by a callback handed to watch beforehand. cleanup() turns an unexpected modal window,
// an expectation nobody met or a logged error into a failure of the test just run.
class TstPikkuikkunat : public QObject {
  Q_OBJECT

  std::unique_ptr<ModalWatch> watch;
  std::unique_ptr<Ikkuna> ik;
  // Both windows get the main window as parent and are never deleted here, so these pointers are
  // valid only until cleanup() resets ik.
  AboutBox* about = nullptr;
  Ohjelomake* ohjeet = nullptr;

  // Scales a design pixel to the window's scale and rounds to the nearest: at a scale of 1.25, 353
  // gives 441.25 and so 441.
  int S(int px) const { return qRound(px * ik->w->skaala()); }
  void choose(const char* action) {
    // The name must belong to an action of the main window, since findChild() gives null
    // otherwise. trigger() runs the handler before it returns, so for a modal window this call
    // lasts until that window closes.
    ik->w->findChild<QAction*>(QString::fromLatin1(action))->trigger();
  }
  QPlainTextEdit* memo() const { return ohjeet->findChild<QPlainTextEdit*>("Memo1"); }

 private slots:
  void init() {
    // Made before the main window and dropped after it, so the watch spans the window's whole
    // life.
    watch = std::make_unique<ModalWatch>();
    ik = std::make_unique<Ikkuna>();
    about = new AboutBox(ik->w.get());
    ohjeet = new Ohjelomake(ik->w.get());
    ik->w->liitaIkkunat(about, ohjeet);
    QVERIFY(ik->activate());
  }

  void cleanup() {
    // The findings are copied out and both objects destroyed before any check, because a failing
    // QVERIFY returns at once and would skip the teardown.
    const QStringList unexpected = watch->unexpected();
    const bool pending = watch->expectationPending();
    const QStringList errors = ik->errors;
    ik.reset();
    watch.reset();
    QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected.join(u"; ")));
    QVERIFY(!pending);
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u"; ")));
  }

  void instructionsShowTheTenLinesExactly() {
    QVERIFY(!ohjeet->isVisible());
    choose("Ohjeet1");
    QVERIFY(ohjeet->isVisible());
    QCOMPARE(ohjeet->windowTitle(), QStringLiteral("Ohjeet"));
    // Ten lines for eight steps: steps 2 and 6 run on in an indented line. The comparison is
    // exact, so the spaces ending two of the lines count.
    const QStringList lines = {
        "1. Anna alkupiste ja hyväksy se",
        "2. Anna etapin lähtöarvot. Vähintään aika ja matka on annettava. ",
        "    Nopeutta ei anneta, koska ohjelma laskee sen.",
        "3. Hyväksy lähtöarvot",
        "4. Laskenapilla ohjelma laskee tulokset",
        "5. Perunapilla voit perua annetut arvot ja antaa uudet arvot ",
        "6. Lopetanapilla ohjelma näyttää alkupisteen ja viimeisen pisteen välisen",
        "    pääsuunnan ja päämatkan",
        "7. Ohjelman päävalikosta voit tulostaa lasketut tulokset tulostimelle",
        "8. Suljepainike sulkee koko ohjelman"};
    QCOMPARE(memo()->toPlainText(), lines.join(u'\n'));
    QVERIFY(memo()->isReadOnly());
    QCOMPARE(memo()->geometry(), QRect(0, 0, S(353), S(153)));
    QCOMPARE(ohjeet->size(), QSize(S(353), S(153)));
    QCOMPARE(memo()->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    QCOMPARE(memo()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(memo()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(memo()->palette().color(QPalette::Base),
             memo()->palette().color(QPalette::ToolTipBase));
  }

  // Shown at (357, 171) the first time, afterwards where the user left it; opening it
  // again while it is open gives the same one window.
  void instructionsOpenOnceAndRememberTheirPlace() {
    choose("Ohjeet1");
    // A plain screen position, not passed through S() as the sizes are.
    QCOMPARE(ohjeet->pos(), QPoint(357, 171));
    choose("Ohjeet1");
    QCOMPARE(ik->w->findChildren<Ohjelomake*>().size(), 1);
    QVERIFY(ohjeet->isVisible());
    ohjeet->move(40, 50);
    ohjeet->close();
    QVERIFY(!ohjeet->isVisible());
    choose("Ohjeet1");
    QVERIFY(ohjeet->isVisible());
    QCOMPARE(ohjeet->pos(), QPoint(40, 50));
    // Three entries for three choices: the handler runs even when the window is already open.
    QCOMPARE(ik->trace, QStringList({"Ohjeet1Click", "Ohjeet1Click", "Ohjeet1Click"}));
  }

  // A click in the text, pressed and released there, closes the window.
  void clickInTheTextCloses() {
    choose("Ohjeet1");
    QWidget* text = memo()->viewport();
    QTest::mousePress(text, Qt::LeftButton, {}, QPoint(20, 20));
    QTest::mouseRelease(text, Qt::LeftButton, {}, QPoint(400, 20));  // released outside
    QVERIFY(ohjeet->isVisible());
    QTest::mouseClick(text, Qt::LeftButton, {}, QPoint(20, 20));
    QVERIFY(!ohjeet->isVisible());
    // Not destroyed: it shows again unchanged.
    choose("Ohjeet1");
    QVERIFY(ohjeet->isVisible());
    QCOMPARE(memo()->toPlainText().count(u'\n'), 9);
  }

  void aboutWindowContents() {
    QCOMPARE(about->windowTitle(), QStringLiteral("Ohjelma"));
    QCOMPARE(about->size(), QSize(S(249), S(172)));
    QCOMPARE(about->findChild<QLabel*>("ProductName")->text(), QStringLiteral("RUVELO"));
    QCOMPARE(about->findChild<QLabel*>("Version")->text(), QStringLiteral("Versio 1.0.0.0"));
    auto* picture = about->findChild<QLabel*>("ProgramIcon");
    QCOMPARE(picture->geometry(), QRect(S(8), S(8), S(73), S(73)));
    QVERIFY(picture->hasScaledContents());
    // The picture is smaller than its 73-pixel design frame, so it fills the label only because
    // the contents are scaled.
    QCOMPARE(picture->pixmap().size(), QSize(60, 60));
    auto* notice = about->findChild<QLabel*>("Label1");
    QVERIFY(!notice->text().isEmpty());
    QVERIFY(notice->font().italic());
    QCOMPARE(notice->font().pointSize(), 12);
    QCOMPARE(notice->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    auto* ok = about->findChild<QPushButton*>("OKButton");
    QCOMPARE(ok->geometry(), QRect(S(87), S(140), S(75), S(25)));
    QVERIFY(ok->isDefault());
  }

  // Modal, with the focus on OK. Escape does nothing; OK by Enter, Space or a click gives
  // result 1, the close box 2. Moved by the user, it opens there again.
  void aboutIsModalAndClosesByOk_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("result");
    QTest::newRow("Enter") << "Enter" << 1;
    QTest::newRow("Space") << "Space" << 1;
    QTest::newRow("click") << "click" << 1;
    // 1 equals QDialog::Accepted, while 2 is neither that nor Rejected (0), which tells the close
    // box from both.
    QTest::newRow("close box") << "close box" << 2;
  }

  void aboutIsModalAndClosesByOk() {
    QFETCH(QString, how);
    QFETCH(int, result);
    ik->mask("Aikaruutu")->setFocus(Qt::TabFocusReason);
    // Cleared after the focus is set, so that only what the menu choice causes is compared below.
    ik->trace.clear();
    bool seen = false;
    watch->expect([&](QWidget* modal) {
      // Set before the checks: a failing check in here leaves only the callback, and the test
      // itself must still know that it ran.
      seen = true;
      QCOMPARE(modal, static_cast<QWidget*>(about));
      QVERIFY(about->isModal());
      auto* ok = about->findChild<QPushButton*>("OKButton");
      // Focus may arrive through later events, so this waits for it instead of comparing once.
      QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(ok));
      QTest::keyClick(ok, Qt::Key_Escape);
      QVERIFY(about->isVisible());
      // Moved before closing, to give the second opening below a place to remember.
      about->move(30, 40);
      if (how == u"Enter")
        QTest::keyClick(ok, Qt::Key_Return);
      else if (how == u"Space")
        QTest::keyClick(ok, Qt::Key_Space);
      else if (how == u"click")
        QTest::mouseClick(ok, Qt::LeftButton);
      else
        about->close();
    });
    choose("Tiedot1");
    QVERIFY(seen);
    QVERIFY(!about->isVisible());
    QCOMPARE(about->result(), result);
    QCOMPARE(ik->trace, QStringList({"Tiedot1Click"}));  // no exit check of the field
    // Again: where the user left it.
    watch->expect([&](QWidget*) {
      QCOMPARE(about->pos(), QPoint(30, 40));
      // Closes the window so that the choose() below can return.
      about->accept();
    });
    choose("Tiedot1");
    // No longer pending means the window did open a second time and the callback ran.
    QVERIFY(!watch->expectationPending());
  }
};

QTEST_MAIN(TstPikkuikkunat)
#include "tst_pikkuikkunat.moc"
