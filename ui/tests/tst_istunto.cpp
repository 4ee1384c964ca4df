// Whole sessions typed through the main window as a navigator would: keys, Tab, Space,
// Enter, Alt+letter and mouse clicks, read back from the leg table and the status bar.
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>

#include "ui/tests/ikkunatesti.h"

using sheet::Command;

class TstIstunto : public QObject {
  Q_OBJECT

  std::unique_ptr<ModalWatch> watch;
  std::unique_ptr<Ikkuna> ik;

  static void tab(int times = 1) {
    for (int i = 0; i < times; ++i) Ikkuna::key(Qt::Key_Tab);
  }
  QStringList row(int r) const {
    QStringList cells;
    for (int c = 0; c < sheet::kColumns; ++c) cells << ik->cell(c, r);
    return cells;
  }
  // Clicks at the left end of a field, which puts the cursor on its first position.
  void clickField(const char* name) {
    QWidget* f = ik->get(name);
    QTest::mouseClick(f, Qt::LeftButton, {}, QPoint(3, f->height() / 2));
  }

 private slots:
  void initTestCase() { nav::SetDecimalSeparator(','); }

  void init() { QVERIFY(AvaaIkkuna(watch, ik)); }

  void cleanup() { SuljeIkkuna(watch, ik); }

  // Departure 60°00,0'N 025°10,0'E; a leg of 1 h, 10 miles due north against a current
  // setting south at 2 knots; a leg of 2 h, 12 miles due north with a current setting
  // north at 1,5 knots; calculate; finish.
  void departureTwoLegsCalculateFinish() {
    // Departure, from the first field, each field left by Tab.
    QCOMPARE(ik->focusName(), QStringLiteral("Lahtolatias"));
    Ikkuna::typeTabbed({"60", "000", "N", "025", "100", "E"});
    QCOMPARE(ik->focusName(), QStringLiteral("Oklahto"));
    Ikkuna::key(Qt::Key_Space);
    QCOMPARE(row(0), QStringList({"", "", "", "", "", "", "", "", "", "", "N60°0,0'", "E25°10,0'",
                                  "0", "", "", ""}));
    QVERIFY(ik->on(Command::Okarvotnappi));

    // Leg 1.
    tab();
    Ikkuna::typeTabbed({"0100", "100", ""});  // through the speed field
    QCOMPARE(ik->get<QLineEdit>("Nopeusruutu")->text(), QStringLiteral("10,0"));
    Ikkuna::typeTabbed({"0", "0", "0", "0", "180", "20"});
    QCOMPARE(ik->focusName(), QStringLiteral("Okarvotnappi"));
    Ikkuna::key(Qt::Key_Space);
    QCOMPARE(ik->rows(), 2);
    QCOMPARE(row(1), QStringList({"1,00", "10,0", "0", "0", "0", "0", "0", "180", "2,0", "2,0", "",
                                  "", "", "", "", ""}));

    // Leg 2: back to the time field with the mouse; the other fields keep leg 1's values.
    clickField("Aikaruutu");
    Ikkuna::typeTabbed({"0200", "120", "", "", "", "", ""});  // the rest tabbed over
    QCOMPARE(ik->focusName(), QStringLiteral("Virsuruutu"));
    Ikkuna::typeTabbed({"0", "15"});
    Ikkuna::key(Qt::Key_Return);  // on the focused accept-leg button
    QCOMPARE(ik->rows(), 3);
    QCOMPARE(row(2), QStringList({"2,00", "12,0", "0", "0", "0", "0", "0", "0", "1,5", "3,0", "",
                                  "", "", "", "", ""}));
    QCOMPARE(ik->get<QLineEdit>("Nopeusruutu")->text(), QStringLiteral("6,0"));
    QVERIFY(!ik->on(Command::Lopetanappi));

    // Calculate with Alt+L, finish with the mouse.
    Ikkuna::key(Qt::Key_L, Qt::AltModifier);
    QCOMPARE(ik->focusName(), QStringLiteral("Okarvotnappi"));
    QCOMPARE(row(0).mid(10, 3), QStringList({"N60°0,0'", "E25°10,0'", "0"}));
    QCOMPARE(row(1).mid(10), QStringList({"N60°8,0'", "E25°10,0'", "1", "0,0°", "8,0", "8,00"}));
    QCOMPARE(row(2).mid(10), QStringList({"N60°23,0'", "E25°10,0'", "2", "0,0°", "15,0", "7,50"}));
    QVERIFY(ik->on(Command::Lopetanappi));
    Ikkuna::click(ik->button("Lopetanappi"));

    const QString summary = QStringLiteral("Pistevälin 0 - 2  Pääsuunta = 0,0° Päämatka = 23,0 M");
    auto* status = ik->get<QLabel>("StatusBar1Panel0");
    QCOMPARE(status->text(), summary);
    // The one panel spans the bar: the whole summary shows.
    QVERIFY(status->width() >= status->fontMetrics().horizontalAdvance(summary));
    QVERIFY(!ik->on(Command::Lopetanappi));
    QVERIFY(ik->w->findChild<QAction*>(QStringLiteral("Tulostalaskenta1"))->isEnabled());
    QCOMPARE(ik->rows(), 3);
    QCOMPARE(ik->trace.count(QStringLiteral("OkarvotnappiClick")), 2);
    QCOMPARE(ik->trace.count(QStringLiteral("LaskenappiClick")), 1);
    QCOMPARE(ik->trace.count(QStringLiteral("LopetanappiClick")), 1);
  }

  // A leg typed field by field, signs included: the row shows the values as accepted and
  // the true course brought into range, and the speed field the speed.
  void legWithSignedCorrections() {
    ik->acceptDeparture();
    tab(7);  // to the time field
    QCOMPARE(ik->focusName(), QStringLiteral("Aikaruutu"));
    Ikkuna::typeTabbed({"0130", "120", "", "350", "-2", "5", "10", "090", "10"});
    QCOMPARE(ik->mask("Eksymaruutu")->maskText(), QStringLiteral("-2 "));
    QCOMPARE(ik->focusName(), QStringLiteral("Okarvotnappi"));
    Ikkuna::key(Qt::Key_Space);
    QCOMPARE(row(1).mid(0, 10),
             QStringList({"1,50", "12,0", "350", "-2", "5", "10", "3", "90", "1,0", "1,5"}));
    QCOMPARE(ik->get<QLineEdit>("Nopeusruutu")->text(), QStringLiteral("8,0"));
  }

  // Undo takes back the last row; the table never has fewer than one row.
  void undoTakesBackRows() {
    ik->acceptDeparture();
    ik->setFields({{"Aikaruutu", "0100"}, {"Matkaruutu", "10,0"}});
    for (int i = 0; i < 3; ++i) ik->acceptLeg();
    QCOMPARE(ik->rows(), 4);
    for (int expected : {3, 2, 1, 1, 1}) {
      Ikkuna::key(Qt::Key_P, Qt::AltModifier);
      QCOMPARE(ik->rows(), expected);
    }
    QCOMPARE(row(0), QStringList(sheet::kColumns, QString()));
  }
};

QTEST_MAIN(TstIstunto)
#include "tst_istunto.moc"
