// The main window: start state, layout, and the focus, mouse and keyboard rules on which
// the sheet's checks hang, with the error box.
#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTableView>
#include <QWindow>

#include "print/printcommand.h"
#include "ui/errorbox.h"
#include "ui/ohjelomake.h"
#include "ui/sovellus.h"
#include "ui/tests/ikkunatesti.h"

using sheet::Command;

class TstPaalomake : public QObject {
  Q_OBJECT

  std::unique_ptr<ModalWatch> watch;
  std::unique_ptr<Ikkuna> ik;

  QStringList takeErrors() { return std::exchange(ik->errors, {}); }
  QStringList takeTrace() { return std::exchange(ik->trace, {}); }
  int S(int px) const { return qRound(px * ik->w->skaala()); }

  // Departure accepted, so that the accept-leg button is on; trace and errors cleared.
  void departureAccepted() {
    ik->acceptDeparture();
    QVERIFY(ik->on(Command::Okarvotnappi));
    takeTrace();
    QCOMPARE(takeErrors(), QStringList());
  }

 private slots:
  void initTestCase() { nav::SetDecimalSeparator(','); }

  void init() { QVERIFY(AvaaIkkuna(watch, ik)); }

  void cleanup() {
    const QStringList unexpected = watch->unexpected();
    const bool pending = watch->expectationPending();
    const QStringList errors = ik ? ik->errors : QStringList();
    ik.reset();
    watch.reset();
    QVERIFY2(unexpected.isEmpty(),
             qPrintable(QStringLiteral("unexpected modal: ") + unexpected.join(u"; ")));
    QVERIFY2(!pending, "an expected modal window never came");
    QVERIFY2(errors.isEmpty(),
             qPrintable(QStringLiteral("unchecked error boxes: ") + errors.join(u"; ")));
  }

  void startState_data() {
    QTest::addColumn<QString>("text");  // the text the sheet reads
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("toolTip");
    QTest::newRow("Lahtolatias") << "00" << true << "";
    QTest::newRow("Lahtolatimin") << "00,0" << true << "";
    QTest::newRow("LatiBox") << "" << true << "";
    QTest::newRow("Lahtolonas") << "000" << true << "";
    QTest::newRow("Lahtolonmin") << "00,0" << true << "";
    QTest::newRow("LongiBox") << "" << true << "";
    QTest::newRow("Oklahto") << "OK" << true << "Hyväksy lähtöpaikka";
    QTest::newRow("Aikaruutu") << "0000" << true << "Tunnit ja minuutit";
    QTest::newRow("Matkaruutu") << "00,0" << true << "";
    QTest::newRow("Nopeusruutu") << "0,0" << true << "Arvoa ei anneta";
    QTest::newRow("Kompassiruutu") << "0  " << true << "";
    QTest::newRow("Eksymaruutu") << "0  " << true << "";
    QTest::newRow("Erantoruutu") << "0  " << true << "";
    QTest::newRow("Sortoruutu") << "0  " << true << "";
    QTest::newRow("Virsuruutu") << "0  " << true << "";
    QTest::newRow("Virnoruutu") << "0,0" << true << "";
    QTest::newRow("Okarvotnappi") << "OK" << false << "Hyväksy arvot";
    QTest::newRow("Laskenappi") << "&Laske" << false << "";
    QTest::newRow("Perunappi") << "&Peru" << true << "";
    QTest::newRow("Suljenappi") << "&Sulje" << true << "";
    QTest::newRow("Lopetanappi") << "&Lopeta" << false << "Lopeta laskenta";
  }

  void startState() {
    QFETCH(QString, text);
    QFETCH(bool, enabled);
    QFETCH(QString, toolTip);
    QWidget* c = ik->get(QTest::currentDataTag());
    QVERIFY(c);
    if (auto* m = qobject_cast<MaskEdit*>(c))
      QCOMPARE(m->maskText(), text);
    else if (auto* b = qobject_cast<QComboBox*>(c))
      QCOMPARE(b->currentIndex() < 0 ? QString() : b->currentText(), text);
    else if (auto* e = qobject_cast<QLineEdit*>(c))
      QCOMPARE(e->text(), text);
    else if (auto* p = qobject_cast<QAbstractButton*>(c))
      QCOMPARE(p->text(), text);
    QCOMPARE(c->isEnabled(), enabled);
    QCOMPARE(c->toolTip(), toolTip);
  }

  void startStateOfTableStatusMenuAndFocus() {
    QCOMPARE(ik->w->windowTitle(), QStringLiteral("Ruvelo"));
    QCOMPARE(ik->rows(), 1);
    for (int c = 0; c < sheet::kColumns; ++c) QCOMPARE(ik->cell(c, 0), QString());
    QCOMPARE(ik->get<QLabel>("StatusBar1Panel0")->text(), QString());
    QCOMPARE(ik->get<QComboBox>("LatiBox")->count(), 2);
    QCOMPARE(ik->get<QComboBox>("LongiBox")->itemText(1), QStringLiteral("W"));
    QVERIFY(ik->get<QLineEdit>("Nopeusruutu")->isReadOnly());
    const struct {
      const char* name;
      const char* text;
      bool enabled;
    } menu[] = {{"Sulje1", "&Sulje", true},
                {"Tulostalaskenta1", "Tulosta laskenta", false},
                {"Ohjeet1", "&Ohjeet", true},
                {"Tiedot1", "&Tiedot", true}};
    for (const auto& m : menu) {
      auto* a = ik->w->findChild<QAction*>(QString::fromLatin1(m.name));
      QVERIFY2(a, m.name);
      QCOMPARE(a->text(), QString::fromUtf8(m.text));
      QCOMPARE(a->isEnabled(), m.enabled);
      QVERIFY(a->shortcut().isEmpty());
    }
    QCOMPARE(ik->get<QMenu>("Ohjelma1")->title(), QStringLiteral("Ohjelma"));
    QCOMPARE(ik->get<QMenu>("Info1")->title(), QStringLiteral("Info"));
    // The focus starts in the first field with its whole text selected.
    QCOMPARE(ik->focusName(), QStringLiteral("Lahtolatias"));
    QCOMPARE(ik->mask("Lahtolatias")->selectedText(), QStringLiteral("00"));
    QCOMPARE(ik->w->ohjain().current(), ik->get("Lahtolatias"));
    QCOMPARE(takeTrace(), QStringList());
  }

  void layoutFollowsTheFormFontScale() {
    Paalomake& w = *ik->w;
    QCOMPARE(w.centralWidget()->width(), S(681));
    QCOMPARE(w.centralWidget()->height() + w.statusBar()->height(), S(335));
    QCOMPARE(w.statusBar()->height(), S(20));
    QCOMPARE(ik->get("Panel1")->geometry(), QRect(0, 0, S(681), S(185)));
    QCOMPARE(ik->get("Aikaruutu")->geometry(), QRect(S(224), S(69), S(33), S(21)));
    QCOMPARE(ik->get("Okarvotnappi")->geometry(), QRect(S(520), S(64), S(65), S(25)));
    QCOMPARE(ik->get("Suljenappi")->geometry(), QRect(S(592), S(112), S(81), S(25)));
    QCOMPARE(ik->get("Label13")->pos(), QPoint(S(626), S(165)));
    QCOMPARE(ik->button("Oklahto")->iconSize(), QSize(18, 18));
    QVERIFY(!ik->button("Oklahto")->icon().isNull());
    QVERIFY(!ik->button("Suljenappi")->icon().isNull());
    QVERIFY(ik->get("Paaotsikko")->font().bold());
    QCOMPARE(ik->get("Paaotsikko")->palette().color(QPalette::WindowText), QColor(0, 0, 128));
    QCOMPARE(ik->get("Label1")->palette().color(QPalette::WindowText), QColor(128, 0, 0));

    auto* grid = ik->get<QTableView>("StringGrid1");
    QCOMPARE(grid->geometry(), QRect(0, S(184), S(681), S(129)));
    const int widths[] = {36, 40, 40, 37, 37, 38, 38, 36, 36, 35, 63, 65, 25, 39, 38, 39};
    for (int c = 0; c < 16; ++c) QCOMPARE(grid->columnWidth(c), S(widths[c]) + 1);
    QCOMPARE(grid->rowHeight(0), S(20) + 1);
    QVERIFY(grid->showGrid());
    QVERIFY(grid->font().bold());
    QCOMPARE(grid->palette().color(QPalette::Base), QColor(214, 227, 243));
    QCOMPARE(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
    QCOMPARE(grid->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(grid->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    QVERIFY(!grid->horizontalHeader()->isVisible());
    QVERIFY(!grid->verticalHeader()->isVisible());

    // The panel and the status bar follow the window's width; the table stays.
    w.resize(w.width() + 100, w.height() + 50);
    QTRY_COMPARE(ik->get("Panel1")->width(), S(681) + 100);
    QCOMPARE(w.statusBar()->width(), w.width());
    QCOMPARE(grid->geometry(), QRect(0, S(184), S(681), S(129)));
  }

  // Tab visits the enabled controls in tab order, the grid last, and comes round again;
  // each field's exit check runs as it is left.
  void tabOrderPassesOverDisabledControls() {
    const QStringList order = {"Lahtolatimin", "LatiBox",       "Lahtolonas",  "Lahtolonmin",
                               "LongiBox",     "Oklahto",       "Aikaruutu",   "Matkaruutu",
                               "Nopeusruutu",  "Kompassiruutu", "Eksymaruutu", "Erantoruutu",
                               "Sortoruutu",   "Virsuruutu",    "Virnoruutu",  "Perunappi",
                               "Suljenappi",   "StringGrid1",   "Lahtolatias"};
    for (const QString& next : order) {
      Ikkuna::key(Qt::Key_Tab);
      QCOMPARE(ik->focusName(), next);
    }
    QCOMPARE(takeTrace(),
             QStringList({"LahtolatiasExit", "LahtolatiminExit", "LahtolonasExit",
                          "LahtolonminExit", "AikaruutuExit", "MatkaruutuExit", "NopeusruutuExit",
                          "KompassiruutuExit", "EksymaruutuExit", "ErantoruutuExit",
                          "SortoruutuExit", "VirsuruutuExit", "VirnoruutuExit"}));
    // And back.
    Ikkuna::key(Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(ik->focusName(), QStringLiteral("StringGrid1"));
    Ikkuna::key(Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(ik->focusName(), QStringLiteral("Suljenappi"));
    QCOMPARE(takeTrace(), QStringList({"LahtolatiasExit"}));
  }

  // Enter anywhere but on a button clicks the accept-departure button without moving the
  // focus, so no exit check runs.
  void enterClicksAcceptDeparture_data() {
    QTest::addColumn<QString>("control");
    for (const char* c : {"Lahtolatias", "Lahtolonmin", "LatiBox", "Aikaruutu", "Matkaruutu",
                          "Nopeusruutu", "Virnoruutu", "StringGrid1"})
      QTest::newRow(c) << QString::fromLatin1(c);
  }

  void enterClicksAcceptDeparture() {
    QFETCH(QString, control);
    ik->setFields({{"Lahtolatias", "60"}, {"Lahtolonas", "025"}});
    QWidget* c = ik->w->findChild<QWidget*>(control);
    c->setFocus(Qt::TabFocusReason);
    takeTrace();
    Ikkuna::key(Qt::Key_Return);
    QCOMPARE(takeTrace(), QStringList({"OklahtoClick"}));
    QCOMPARE(Ikkuna::focus(), c);
    QCOMPARE(ik->cell(10, 0), QStringLiteral("N60°0,0'"));
    QCOMPARE(ik->cell(11, 0), QStringLiteral("E25°0,0'"));
    QCOMPARE(ik->cell(12, 0), QStringLiteral("0"));
    // The keypad's Enter does the same.
    Ikkuna::key(Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(takeTrace(), QStringList({"OklahtoClick"}));
  }

  // Minutes of 75,0 are limited only when the field is left: Enter accepts them as typed.
  void enterAcceptsUncheckedMinutes() {
    Ikkuna::type(QStringLiteral("60"));
    Ikkuna::key(Qt::Key_Tab);
    Ikkuna::type(QStringLiteral("750"));
    QCOMPARE(ik->mask("Lahtolatimin")->maskText(), QStringLiteral("75,0"));
    takeTrace();
    Ikkuna::key(Qt::Key_Return);
    QCOMPARE(takeTrace(), QStringList({"OklahtoClick"}));
    QCOMPARE(ik->w->laskenta().arvot().LahtoLati, 61.25f);
    QCOMPARE(ik->mask("Lahtolatimin")->maskText(), QStringLiteral("75,0"));
    // Leaving the field applies the limit.
    Ikkuna::key(Qt::Key_Tab);
    QCOMPARE(takeTrace(), QStringList({"LahtolatiminExit"}));
    QCOMPARE(ik->mask("Lahtolatimin")->maskText(), QStringLiteral("59,9"));
  }

  // Space or Enter on a focused button clicks that button.
  void keyOnFocusedButtonClicksIt_data() {
    QTest::addColumn<int>("key");
    QTest::newRow("Space") << int(Qt::Key_Space);
    QTest::newRow("Enter") << int(Qt::Key_Return);
  }

  void keyOnFocusedButtonClicksIt() {
    QFETCH(int, key);
    departureAccepted();
    ik->button("Perunappi")->setFocus(Qt::TabFocusReason);
    takeTrace();
    Ikkuna::key(Qt::Key(key));
    QCOMPARE(takeTrace(), QStringList({"PerunappiClick"}));
    // The accept-leg button takes it only while it has the focus itself.
    ik->setFields({{"Aikaruutu", "0100"}, {"Matkaruutu", "10,0"}});
    ik->button("Okarvotnappi")->setFocus(Qt::TabFocusReason);
    QCOMPARE(takeErrors(), QStringList({"Anna aika!"}));  // its focus test
    takeTrace();
    Ikkuna::key(Qt::Key(key));
    QCOMPARE(takeTrace(), QStringList({"OkarvotnappiClick"}));
    QCOMPARE(ik->rows(), 2);
    QCOMPARE(ik->cell(0, 1), QStringLiteral("1,00"));
  }

  // Alt+L does nothing before the first leg, and afterwards always calculates: finish is
  // enabled only while calculate is. No focus moves.
  void altLetterClicksFirstEnabledButton() {
    QWidget* field = ik->get("Aikaruutu");
    departureAccepted();
    field->setFocus(Qt::TabFocusReason);
    takeTrace();
    Ikkuna::key(Qt::Key_L, Qt::AltModifier);
    QCOMPARE(takeTrace(), QStringList());

    ik->mask("Aikaruutu")->setMaskText(QStringLiteral("0100"));
    ik->button("Okarvotnappi")->click();  // accept a leg
    QCOMPARE(takeTrace(), QStringList({"OkarvotnappiClick"}));
    QCOMPARE(ik->rows(), 2);
    for (int i = 0; i < 2; ++i) {
      Ikkuna::key(Qt::Key_L, Qt::AltModifier);
      QCOMPARE(takeTrace(), QStringList({"LaskenappiClick"}));
      QVERIFY(ik->on(Command::Lopetanappi));
      QCOMPARE(Ikkuna::focus(), field);
    }
    Ikkuna::key(Qt::Key_P, Qt::AltModifier);
    QCOMPARE(takeTrace(), QStringList({"PerunappiClick"}));
    QCOMPARE(ik->rows(), 1);
    QCOMPARE(Ikkuna::focus(), field);

    // The letter alone is the field's own (refused by its template), not an accelerator.
    Ikkuna::key(Qt::Key_P);
    QCOMPARE(takeTrace(), QStringList());
    // While a button or the grid has the focus the letter alone clicks.
    ik->button("Perunappi")->setFocus(Qt::TabFocusReason);
    takeTrace();
    Ikkuna::key(Qt::Key_L);
    QCOMPARE(takeTrace(), QStringList({"LaskenappiClick"}));
    ik->get("StringGrid1")->setFocus(Qt::TabFocusReason);
    Ikkuna::key(Qt::Key_P);
    QCOMPARE(takeTrace(), QStringList({"PerunappiClick"}));
    QCOMPARE(ik->focusName(), QStringLiteral("StringGrid1"));
  }

  // Arrow keys move the focus only from a button, within the panel, over disabled ones.
  void arrowKeysMoveOnlyFromButtons() {
    ik->button("Perunappi")->setFocus(Qt::TabFocusReason);
    Ikkuna::key(Qt::Key_Left);  // over the disabled calculate and accept-leg buttons
    QCOMPARE(ik->focusName(), QStringLiteral("Virnoruutu"));
    Ikkuna::key(Qt::Key_Left);  // in a field the arrow acts inside it
    QCOMPARE(ik->focusName(), QStringLiteral("Virnoruutu"));
    ik->button("Suljenappi")->setFocus(Qt::TabFocusReason);
    takeTrace();
    Ikkuna::key(Qt::Key_Down);  // finish is off: round to the panel's first control
    QCOMPARE(ik->focusName(), QStringLiteral("Lahtolatias"));
    Ikkuna::key(Qt::Key_Up);
    QCOMPARE(ik->focusName(), QStringLiteral("Lahtolatias"));
    ik->button("Oklahto")->setFocus(Qt::TabFocusReason);
    Ikkuna::key(Qt::Key_Right);
    QCOMPARE(ik->focusName(), QStringLiteral("Aikaruutu"));
    QCOMPARE(takeTrace(), QStringList({"LahtolatiasExit"}));
    ik->get("StringGrid1")->setFocus(Qt::TabFocusReason);
    Ikkuna::key(Qt::Key_Right);
    QCOMPARE(ik->focusName(), QStringLiteral("StringGrid1"));
    // In a list they pick the items.
    auto* lati = ik->get<QComboBox>("LatiBox");
    lati->setFocus(Qt::TabFocusReason);
    for (auto [k, index] : {std::pair{Qt::Key_Right, 0}, {Qt::Key_Down, 1}, {Qt::Key_Left, 0}}) {
      Ikkuna::key(k);
      QCOMPARE(lati->currentIndex(), index);
    }
    QCOMPARE(ik->focusName(), QStringLiteral("LatiBox"));
  }

  // Leaving a field by clicking the accept-leg button: the field's exit, the button's
  // enter, then its click.
  void clickFromFieldRunsExitEnterClick() {
    departureAccepted();
    // A click at the field's left end puts the cursor on its first position.
    QWidget* aika = ik->get("Aikaruutu");
    QTest::mouseClick(aika, Qt::LeftButton, {}, QPoint(3, aika->height() / 2));
    // Time and distance typed, the other fields tabbed over up to the last one.
    Ikkuna::typeTabbed({"0130", "120", "", "", "", "", "", ""});
    QCOMPARE(ik->focusName(), QStringLiteral("Virnoruutu"));
    takeTrace();
    Ikkuna::click(ik->button("Okarvotnappi"));
    QCOMPARE(takeTrace(),
             QStringList({"VirnoruutuExit", "OkarvotnappiEnter", "OkarvotnappiClick"}));
    QCOMPARE(ik->rows(), 2);
    // A click on the button that has the focus runs only its click handler.
    Ikkuna::click(ik->button("Okarvotnappi"));
    QCOMPARE(takeTrace(), QStringList({"OkarvotnappiClick"}));
    QCOMPARE(ik->rows(), 3);
  }

  // With no time given, clicking the accept-leg button shows "Anna aika!" and accepts
  // nothing; the focus rests on the button, and a second click or Space accepts the leg
  // without a new test.
  void missingTimeCancelsTheClick_data() {
    QTest::addColumn<bool>("bySpace");
    QTest::newRow("second click") << false;
    QTest::newRow("space") << true;
  }

  void missingTimeCancelsTheClick() {
    QFETCH(bool, bySpace);
    departureAccepted();
    // The time is in the field but its check has not run: no time is given yet.
    ik->mask("Aikaruutu")->setMaskText(QStringLiteral("0130"));
    ik->mask("Matkaruutu")->setFocus(Qt::TabFocusReason);
    ik->mask("Matkaruutu")->setMaskText(QStringLiteral("12,0"));
    takeTrace();
    QAbstractButton* ok = ik->button("Okarvotnappi");
    Ikkuna::click(ok);
    QCOMPARE(takeErrors(), QStringList({"Anna aika!"}));
    QCOMPARE(takeTrace(), QStringList({"MatkaruutuExit", "OkarvotnappiEnter"}));
    QCOMPARE(ik->rows(), 1);
    QCOMPARE(Ikkuna::focus(), ok);
    QVERIFY(ok->isEnabled());
    QVERIFY(!ok->isDown());

    if (bySpace)
      Ikkuna::key(Qt::Key_Space);
    else
      Ikkuna::click(ok);
    QCOMPARE(takeTrace(), QStringList({"OkarvotnappiClick"}));
    QCOMPARE(ik->rows(), 2);
    QCOMPARE(ik->cell(0, 1), QStringLiteral("1,50"));
    QCOMPARE(ik->cell(1, 1), QStringLiteral("12,0"));
  }

  // A failure in the exit check of the field being left: the box, then the enter handler
  // of the button moved to (its own notice here); the click does not happen.
  void exitFailureStillRunsEnterAfterTheBox() {
    departureAccepted();
    ik->mask("Aikaruutu")->setFocus(Qt::TabFocusReason);
    ik->mask("Aikaruutu")->setMaskText(QStringLiteral("0130"));
    ik->mask("Matkaruutu")->setFocus(Qt::TabFocusReason);
    ik->mask("Matkaruutu")->setMaskText(QStringLiteral("5 , "));
    takeTrace();
    Ikkuna::click(ik->button("Okarvotnappi"));
    QCOMPARE(takeErrors(),
             QStringList({"'5 , ' is not a valid floating point value.", "Anna matka!"}));
    QCOMPARE(takeTrace(), QStringList({"MatkaruutuExit", "OkarvotnappiEnter"}));
    QCOMPARE(ik->rows(), 1);
    QCOMPARE(ik->focusName(), QStringLiteral("Okarvotnappi"));
  }

  // Tabbing into the minutes field, typing 5 and leaving: the conversion error, with the
  // full stop added, and the focus on the next control.
  void conversionErrorOnLeavingMinutes() {
    Ikkuna::key(Qt::Key_Tab);
    Ikkuna::type(QStringLiteral("5"));
    takeTrace();
    Ikkuna::key(Qt::Key_Tab);
    QCOMPARE(takeErrors(), QStringList({"'5 , ' is not a valid floating point value."}));
    QCOMPARE(takeTrace(), QStringList({"LahtolatiminExit"}));
    QCOMPARE(ik->focusName(), QStringLiteral("LatiBox"));
    QCOMPARE(ik->mask("Lahtolatimin")->maskText(), QStringLiteral("5 , "));
  }

  // The real box: stop icon, one OK, the application's title, modal to the program, plain
  // text; the focus rests on the control moved to.
  void realErrorBox() {
    Paalomake* w = ik->w.get();
    w->ohjain().setErrorBox(
        [w](const QString& caption, const QString& text) { NaytaVirheruutu(w, caption, text); });
    departureAccepted();
    ik->mask("Virnoruutu")->setFocus(Qt::TabFocusReason);
    takeTrace();
    bool seen = false;
    watch->expect([&seen](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      QVERIFY(box);
      seen = true;
      QCOMPARE(box->text(), QStringLiteral("Anna aika!"));
      QCOMPARE(box->textFormat(), Qt::PlainText);
      QCOMPARE(box->icon(), QMessageBox::Critical);
      QCOMPARE(box->buttons().size(), 1);
      QCOMPARE(box->standardButtons(), QMessageBox::Ok);
      QCOMPARE(box->windowTitle(), SovelluksenOtsikko(QCoreApplication::applicationFilePath()));
      QCOMPARE(box->windowModality(), Qt::ApplicationModal);
      QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    });
    Ikkuna::key(Qt::Key_Tab);
    QVERIFY(seen);
    QCOMPARE(takeTrace(), QStringList({"VirnoruutuExit", "OkarvotnappiEnter"}));
    QVERIFY(QTest::qWaitForWindowActive(w));
    QCOMPARE(ik->focusName(), QStringLiteral("Okarvotnappi"));
    QCOMPARE(ik->rows(), 1);
  }

  // A click on a label, a frame or a disabled button moves no focus; a click in the grid
  // gives it the focus, which is a move like any other.
  void clicksThatMoveNoFocus() {
    ik->mask("Aikaruutu")->setFocus(Qt::TabFocusReason);
    takeTrace();
    for (const char* name : {"Label2", "Bevel2", "Laskenappi", "Panel1"}) {
      Ikkuna::click(ik->get(name));
      QCOMPARE(ik->focusName(), QStringLiteral("Aikaruutu"));
    }
    QCOMPARE(takeTrace(), QStringList());
    auto* grid = ik->get<QTableView>("StringGrid1");
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(ik->focusName(), QStringLiteral("StringGrid1"));
    QCOMPARE(takeTrace(), QStringList({"AikaruutuExit"}));
  }

  // The menu and other windows run no exit or enter handler, also when the focus goes to
  // another window and comes back.
  void menuAndOtherWindowsRunNoExit() {
    auto* ohjeet = new Ohjelomake(ik->w.get());
    ik->w->liitaIkkunat(nullptr, ohjeet);
    ik->mask("Aikaruutu")->setFocus(Qt::TabFocusReason);
    ik->mask("Aikaruutu")->setMaskText(QStringLiteral("1 30"));  // does not read
    takeTrace();

    // Open "Info" with the mouse and choose "Ohjeet".
    QMenuBar* bar = ik->w->menuBar();
    QMenu* info = ik->get<QMenu>("Info1");
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(info->menuAction()).center());
    QTRY_VERIFY(info->isVisible());
    auto* ohjeet1 = ik->w->findChild<QAction*>(QStringLiteral("Ohjeet1"));
    QTest::mouseClick(info, Qt::LeftButton, {}, info->actionGeometry(ohjeet1).center());
    QTRY_VERIFY(ohjeet->isVisible());
    QVERIFY(QTest::qWaitForWindowActive(ohjeet));
    // Back to the main window.
    ik->w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(ik->w.get()));
    QCOMPARE(ik->focusName(), QStringLiteral("Aikaruutu"));
    QCOMPARE(takeTrace(), QStringList({"Ohjeet1Click"}));
  }

  // Printing from the menu while a field holds unchecked input runs no exit handler; a
  // printer failure is shown in the error box.
  void printFromTheMenu_data() {
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<QStringList>("errors");
    QTest::newRow("cancelled") << false << QStringList();
    QTest::newRow("printer that cannot be drawn on")
        << true << QStringList({"Printer selected is not valid."});
  }

  void printFromTheMenu() {
    QFETCH(bool, confirm);
    QFETCH(QStringList, errors);
    print::SetPrintDialogStep([confirm](QWidget*, QPrinter& printer) {
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(QStringLiteral("/nonexistent-folder/ruvelo.pdf"));
      return confirm;
    });
    ik->mask("Aikaruutu")->setFocus(Qt::TabFocusReason);
    ik->mask("Aikaruutu")->setMaskText(QStringLiteral("1 30"));  // does not read
    auto* tulosta = ik->w->findChild<QAction*>(QStringLiteral("Tulostalaskenta1"));
    tulosta->setEnabled(true);
    takeTrace();
    tulosta->trigger();
    print::SetPrintDialogStep({});
    QCOMPARE(takeTrace(), QStringList({"Tulostalaskenta1Click"}));
    QCOMPARE(takeErrors(), errors);
    QCOMPARE(ik->focusName(), QStringLiteral("Aikaruutu"));
  }

  // Closing by any of the four ways ends the program at once, with no question, even
  // with the instructions window open.
  void closingEndsAtOnce_data() {
    QTest::addColumn<QString>("how");
    for (const char* how : {"Suljenappi", "Alt+S", "Sulje1", "close box"})
      QTest::newRow(how) << QString::fromLatin1(how);
  }

  void closingEndsAtOnce() {
    QFETCH(QString, how);
    auto* ohjeet = new Ohjelomake(ik->w.get());
    ik->w->liitaIkkunat(nullptr, ohjeet);
    ohjeet->nayta();
    QVERIFY(ohjeet->isVisible());
    ik->w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(ik->w.get()));
    QSignalSpy ended(ik->w.get(), &Paalomake::suljettu);
    if (how == u"Suljenappi")
      Ikkuna::click(ik->button("Suljenappi"));
    else if (how == u"Alt+S")
      Ikkuna::key(Qt::Key_S, Qt::AltModifier);
    else if (how == u"Sulje1")
      ik->w->findChild<QAction*>(QStringLiteral("Sulje1"))->trigger();
    else
      ik->w->windowHandle()->close();
    QCOMPARE(ended.count(), 1);
    QVERIFY(!ik->w->isVisible());
    QVERIFY(!ohjeet->isVisible());
  }

  // The decimal separator is taken again when the locale changes.
  void localeChangeRereadsTheDecimalSeparator() {
    nav::SetDecimalSeparator(';');
    QEvent change(QEvent::LocaleChange);
    QApplication::sendEvent(ik->w.get(), &change);
    QCOMPARE(nav::DecimalSeparator(), DesimaalierotinMerkki(QLocale::system().decimalPoint()));
    nav::SetDecimalSeparator(',');
  }
};

QTEST_MAIN(TstPaalomake)
#include "tst_paalomake.moc"
