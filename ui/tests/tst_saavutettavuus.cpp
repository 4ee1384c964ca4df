// What a screen reader finds in the windows, through the toolkit's accessibility tree: every
// control that takes the focus is in the tree with a unique Finnish name; the speed field is
// read-only text, never editable, even before any window exists; the hemisphere lists keep
// their own names whatever is picked and however, the pick being their value, and so do the
// fix window's lists; the commands are announced; the leg table has its name (and its column
// headings as header texts when its model gives them); the instructions window is a dialog whose
// text can be read. The same through the desktop's AT-SPI bus: saavutettavuus_vaylalla.py.
#include <QAbstractItemView>
#include <QAccessible>
#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSet>
#include <QTemporaryDir>

#include "ui/havaintoikkuna.h"
#include "ui/ohjelomake.h"
#include "ui/saavutettavuus.h"
#include "ui/tests/ikkunatesti.h"

namespace {

// Every interface below `root`, depth first.
void Kay(QAccessibleInterface* root, QList<QAccessibleInterface*>& kaikki, int syvyys = 0) {
  if (!root || syvyys > 20) return;
  kaikki << root;
  for (int i = 0; i < root->childCount(); ++i) Kay(root->child(i), kaikki, syvyys + 1);
}

}  // namespace

class TstSaavutettavuus : public QObject {
  Q_OBJECT

  std::unique_ptr<ModalWatch> watch;
  std::unique_ptr<Ikkuna> ik;

  static QAccessibleInterface* liittyma(QObject* o) {
    return QAccessible::queryAccessibleInterface(o);
  }

  // The list `box`, whose interface is `i`, keeps its name `nimi` with `kohta` picked, which
  // is its value and its read-only text.
  static void TarkistaValinta(QComboBox* box, QAccessibleInterface* i, const QString& nimi,
                              const QString& kohta) {
    QCOMPARE(box->currentText(), kohta);
    QCOMPARE(i->text(QAccessible::Name), nimi);
    QCOMPARE(i->text(QAccessible::Value), kohta);
    QAccessibleTextInterface* teksti = i->textInterface();
    QVERIFY(teksti);
    QCOMPARE(teksti->text(0, teksti->characterCount()), kohta);
    QVERIFY(!i->editableTextInterface());
    QCOMPARE(i->role(), QAccessible::ComboBox);
  }

 private slots:
  // Before any window exists, as with a screen reader running, when the toolkit makes a
  // widget's interface the moment the widget changes: the program's own interfaces are
  // already in place, and a read-only field made on its own is read-only text.
  void initTestCase() {
    Lukukentta kentta(QStringLiteral("1,5"));
    kentta.setReadOnly(true);
    QAccessibleInterface* i = liittyma(&kentta);
    QVERIFY(i);
    QCOMPARE(i->role(), QAccessible::StaticText);
    QVERIFY(i->state().readOnly);
    QVERIFY(!i->state().editable);
    QVERIFY(!i->editableTextInterface());
    QCOMPARE(i->text(QAccessible::Value), QStringLiteral("1,5"));
  }

  void init() { QVERIFY(AvaaIkkuna(watch, ik)); }

  void cleanup() {
    ik.reset();
    watch.reset();
  }

  // Walking the tree from the window reaches every focusable control, each with a name of
  // its own.
  void everyFocusableControlHasAUniqueName() {
    QList<QAccessibleInterface*> kaikki;
    Kay(liittyma(ik->w.get()), kaikki);
    QHash<QObject*, QAccessibleInterface*> puussa;
    for (QAccessibleInterface* i : kaikki)
      if (i->object()) puussa.insert(i->object(), i);
    QSet<QString> nimet;
    int ohjaimia = 0;
    for (QWidget* w : ik->w->findChildren<QWidget*>()) {
      if (!(w->focusPolicy() & Qt::TabFocus) || !w->isVisible() || w->focusProxy()) continue;
      ++ohjaimia;
      QAccessibleInterface* i = puussa.value(w);
      QVERIFY2(i, qPrintable(w->objectName() + QStringLiteral(" is not in the tree")));
      QVERIFY2(i->state().focusable, qPrintable(w->objectName()));
      const QString nimi = i->text(QAccessible::Name);
      QVERIFY2(!nimi.trimmed().isEmpty(),
               qPrintable(w->objectName() + QStringLiteral(": no name")));
      QVERIFY2(!nimet.contains(nimi), qPrintable(w->objectName() + QStringLiteral(": ") + nimi));
      nimet.insert(nimi);
      // A description only where it says more: one equal to the name is spoken twice.
      QVERIFY2(i->text(QAccessible::Description) != nimi,
               qPrintable(w->objectName() + QStringLiteral(": description repeats the name")));
    }
    QCOMPARE(ohjaimia, 22);  // the panel's 21 controls and the table
  }

  // Each name says what the control is; the tool tips stay and describe where they say more.
  void namesSayWhatTheControlIs_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");
    QTest::newRow("Lahtolatias") << "Lähtöpaikan latitudi, asteet"
                                 << "";
    QTest::newRow("Lahtolatimin") << "Lähtöpaikan latitudi, minuutit"
                                  << "";
    QTest::newRow("LatiBox") << "Lähtöpaikan latitudi, pohjoinen tai eteläinen"
                             << "N tai S";
    QTest::newRow("Lahtolonas") << "Lähtöpaikan longitudi, asteet"
                                << "";
    QTest::newRow("Lahtolonmin") << "Lähtöpaikan longitudi, minuutit"
                                 << "";
    QTest::newRow("LongiBox") << "Lähtöpaikan longitudi, itäinen tai läntinen"
                              << "E tai W";
    QTest::newRow("Oklahto") << "Hyväksy lähtöpaikka"
                             << "Ottaa kirjoitetun lähtöpaikan käyttöön; Enter missä tahansa "
                                "kentässä tekee saman";
    QTest::newRow("Aikaruutu") << "Etapin aika"
                               << "Tunnit ja minuutit";
    QTest::newRow("Nopeusruutu") << "Nopeus, solmut"
                                 << "Arvoa ei anneta: ohjelma laskee sen";
    QTest::newRow("Kompassiruutu") << "Kompassisuunta"
                                   << "";
    QTest::newRow("Okarvotnappi") << "Hyväksy etappi"
                                  << "Hyväksy arvot";
    QTest::newRow("Lopetanappi") << "Lopeta"
                                 << "Lopeta laskenta";
    QTest::newRow("StringGrid1") << "Etappitaulukko"
                                 << "";
  }

  void namesSayWhatTheControlIs() {
    QFETCH(QString, name);
    QFETCH(QString, description);
    QAccessibleInterface* i = liittyma(ik->get(QTest::currentDataTag()));
    QVERIFY(i);
    QCOMPARE(i->text(QAccessible::Name), name);
    if (!description.isEmpty()) QCOMPARE(i->text(QAccessible::Description), description);
  }

  // Read-only text: its value can be read, nothing says it can be edited.
  void speedFieldIsReadOnlyText() {
    QAccessibleInterface* i = liittyma(ik->get("Nopeusruutu"));
    QVERIFY(i);
    QVERIFY(i->role() != QAccessible::EditableText);
    QVERIFY(i->state().readOnly);
    QVERIFY(!i->state().editable);
    QVERIFY(!i->editableTextInterface());
    QAccessibleTextInterface* teksti = i->textInterface();
    QVERIFY(teksti);
    QCOMPARE(teksti->text(0, teksti->characterCount()), QStringLiteral("0,0"));
    QCOMPARE(i->text(QAccessible::Value), QStringLiteral("0,0"));
    // The masked fields stay editable text.
    QAccessibleInterface* aika = liittyma(ik->get("Aikaruutu"));
    QCOMPARE(aika->role(), QAccessible::EditableText);
    QVERIFY(aika->state().editable);
  }

  // A hemisphere list keeps its own name whatever is picked and however; the picked item is
  // its value and its text.
  void hemisphereListsKeepTheirNames_data() {
    QTest::addColumn<QString>("lista");
    QTest::addColumn<QString>("tapa");
    QTest::addColumn<QString>("kohta");
    QTest::newRow("LatiBox, S typed") << "LatiBox"
                                      << "key"
                                      << "S";
    QTest::newRow("LongiBox, W typed") << "LongiBox"
                                       << "key"
                                       << "W";
    QTest::newRow("LatiBox, S clicked") << "LatiBox"
                                        << "mouse"
                                        << "S";
    QTest::newRow("LongiBox, E clicked") << "LongiBox"
                                         << "mouse"
                                         << "E";
    QTest::newRow("LatiBox, S from a reopened file") << "LatiBox"
                                                     << "file"
                                                     << "S";
    QTest::newRow("LongiBox, W from a reopened file") << "LongiBox"
                                                      << "file"
                                                      << "W";
  }

  void hemisphereListsKeepTheirNames() {
    QFETCH(QString, lista);
    QFETCH(QString, tapa);
    QFETCH(QString, kohta);
    auto* box = ik->get<QComboBox>(qPrintable(lista));
    QVERIFY(box);
    QAccessibleInterface* i = liittyma(box);
    QVERIFY(i);
    const QString nimi = i->text(QAccessible::Name);
    QVERIFY(nimi.startsWith(QStringLiteral("Lähtöpaikan")));
    if (tapa == QLatin1String("key")) {
      box->setFocus(Qt::TabFocusReason);
      QTest::keyClicks(box, kohta);
    } else if (tapa == QLatin1String("mouse")) {
      box->showPopup();
      QAbstractItemView* nakyma = box->view();
      QVERIFY(QTest::qWaitForWindowExposed(nakyma->window()));
      const QRect r = nakyma->visualRect(box->model()->index(box->findText(kohta), 0));
      QTest::mouseClick(nakyma->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
      QTRY_VERIFY(!nakyma->isVisible());
    } else {
      // Picked in another window, whose calculation is saved and opened here.
      QTemporaryDir kansio;
      QVERIFY(kansio.isValid());
      const QString polku = kansio.filePath(QStringLiteral("laskenta.ruvelo"));
      {
        Ikkuna toinen;
        QVERIFY(toinen.activate());
        auto* toinenBox = toinen.get<QComboBox>(qPrintable(lista));
        toinenBox->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(toinenBox, kohta);
        toinen.acceptDeparture();
        toinen.tallenna(polku);
        QCOMPARE(toinen.errors, QStringList());
      }
      QVERIFY(QFile::exists(polku));
      ik->w->activateWindow();
      QVERIFY(ik->activate());
      ik->avaa(polku);
      QCOMPARE(ik->errors, QStringList());
    }
    TarkistaValinta(box, i, nimi, kohta);
    if (QTest::currentTestFailed()) return;
    // The drop-down's list is the list's child, the picked item selected in it.
    QCOMPARE(i->childCount(), 1);
    QAccessibleInterface* alasveto = i->child(0);
    QVERIFY(alasveto);
    QCOMPARE(alasveto->object(), box->view());
    QCOMPARE(box->view()->selectionModel()->selectedIndexes(),
             QModelIndexList{box->model()->index(box->currentIndex(), 0)});
  }

  // The fix window's lists are known by what they choose, as the hemisphere lists are,
  // whatever is picked: the toolkit's own list would be known by its pick ("1", "S").
  void fixWindowListsKeepTheirNames_data() {
    QTest::addColumn<QString>("nimi");
    QTest::addColumn<QString>("kohta");
    QTest::newRow("Havaintorivi") << "Etappitaulukon rivi"
                                  << "1";
    QTest::newRow("HavLatiBox") << "Havaitun paikan latitudi, pohjoinen tai eteläinen"
                                << "S";
    QTest::newRow("HavLongiBox") << "Havaitun paikan longitudi, itäinen tai läntinen"
                                 << "W";
  }

  void fixWindowListsKeepTheirNames() {
    QFETCH(QString, nimi);
    QFETCH(QString, kohta);
    // Two calculated legs: the row list offers 1 and 2, 2 picked.
    ik->acceptDeparture();
    for (int etappi = 0; etappi < 2; ++etappi) {
      ik->mask("Aikaruutu")->setMaskText(QStringLiteral("0100"));
      ik->mask("Matkaruutu")->setMaskText(QStringLiteral("10,0"));
      ik->w->ohjain().click(ik->button("Okarvotnappi"));
    }
    ik->w->ohjain().click(ik->button("Laskenappi"));
    QCOMPARE(ik->errors, QStringList());
    Havaintoikkuna d(ik->w->laskenta(), ik->w.get());
    d.show();
    auto* box = d.findChild<QComboBox*>(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(box);
    QAccessibleInterface* i = liittyma(box);
    QVERIFY(i);
    QCOMPARE(i->role(), QAccessible::ComboBox);
    QCOMPARE(i->text(QAccessible::Name), nimi);
    box->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(box, kohta);
    TarkistaValinta(box, i, nimi, kohta);
    d.hide();
  }

  // Accepting the departure and a leg, calculating, undoing and finishing are announced to
  // screen readers; the window shows nothing of it (the status line only what it showed
  // before); a command refused with an error is not announced.
  void commandsAreAnnouncedNotShown() {
    auto* tila = ik->get<QLabel>("StatusBar1Panel0");
    const Ilmoittaja& ilmoittaja = ik->w->ilmoittaja();
    ik->acceptDeparture("60", "30,5", "024", "10,0");
    QCOMPARE(ilmoittaja.teksti(), QStringLiteral("Lähtöpaikka hyväksytty: N60°30,5' E24°10,0'"));
    QCOMPARE(tila->text(), QString());
    auto etappi = [&](const char* aika, const char* matka) {
      ik->acceptLeg({{"Aikaruutu", aika}, {"Matkaruutu", matka}});
    };
    etappi("0130", "12,0");
    QCOMPARE(ilmoittaja.teksti(), QStringLiteral("Etappi 1 hyväksytty, nopeus 8,0 solmua"));
    etappi("0100", "05,5");
    QCOMPARE(ilmoittaja.teksti(), QStringLiteral("Etappi 2 hyväksytty, nopeus 5,5 solmua"));
    ik->w->ohjain().click(ik->button("Perunappi"));
    QCOMPARE(ilmoittaja.teksti(), QStringLiteral("Peruttu: etappeja jäljellä 1"));
    QCOMPARE(tila->text(), QString());
    ik->w->ohjain().click(ik->button("Laskenappi"));
    QCOMPARE(ilmoittaja.teksti(), QStringLiteral("Laskettu: etapin 1 loppupaikka ") +
                                      ik->cell(10, 1) + u' ' + ik->cell(11, 1));
    QVERIFY(!ik->cell(10, 1).isEmpty());
    ik->w->ohjain().click(ik->button("Lopetanappi"));
    QVERIFY(tila->text().startsWith(QStringLiteral("Pistevälin 0 - 1")));
    QCOMPARE(ilmoittaja.teksti(), tila->text());
    QCOMPARE(ik->errors, QStringList());
    // Refused with an error (a leg of no time): the last announcement stays.
    const QString ennen = ilmoittaja.teksti();
    etappi("0000", "10,0");
    QCOMPARE(ik->errors.size(), 1);
    ik->errors.clear();
    QCOMPARE(ilmoittaja.teksti(), ennen);
  }

  // Announcements of the same moment are told to screen readers as one, in the order given:
  // a screen reader reads the notification's name when it handles the event, so two told
  // one after the other would be heard as the last twice. What was given last stays the
  // announcer's text; the same sentence twice is told once, a state told anew takes the
  // place of the one before; a sentence after the gathering time is told alone.
  void announcementsOfTheSameMomentAreToldTogether() {
    Ilmoittaja ilmoittaja(ik->w.get());
    QAccessibleInterface* i = liittyma(&ilmoittaja);
    QVERIFY(i);
    QCOMPARE(i->role(), QAccessible::Notification);
    const QString halytys = QStringLiteral("Hälytys: satelliittipaikka hyppäsi 0,52 M");
    const QString tuore = QStringLiteral("Instrumenttien data ajan tasalla.");
    ilmoittaja.ilmoita(halytys);
    ilmoittaja.ilmoita(tuore);
    ilmoittaja.ilmoita(halytys);
    QCOMPARE(ilmoittaja.teksti(), halytys);
    const QString molemmat = halytys + QStringLiteral(". ") + tuore;
    QTRY_COMPARE(ilmoittaja.kuultava(), molemmat);
    QCOMPARE(i->text(QAccessible::Name), molemmat);
    // A state told anew within the time takes the place of the one before.
    QTest::qWait(Ilmoittaja::kKoontaMs + 50);
    const QString vanha = QStringLiteral("Instrumenttien data vanhentunut: ei dataa");
    ilmoittaja.ilmoita(vanha, QStringLiteral("instrumenttidata"));
    ilmoittaja.ilmoita(halytys);
    ilmoittaja.ilmoita(tuore, QStringLiteral("instrumenttidata"));
    QCOMPARE(ilmoittaja.teksti(), tuore);
    QTRY_COMPARE(ilmoittaja.kuultava(), molemmat);
    QVERIFY(!i->text(QAccessible::Name).contains(vanha));
    // Later: alone.
    QTest::qWait(Ilmoittaja::kKoontaMs + 50);
    ilmoittaja.ilmoita(QStringLiteral("Hälytykset kuitattu."));
    QTRY_COMPARE(ilmoittaja.kuultava(), QStringLiteral("Hälytykset kuitattu."));
    QCOMPARE(i->text(QAccessible::Name), QStringLiteral("Hälytykset kuitattu."));
  }

  // Header texts are the column headings above the table, when its model gives header texts
  // of its own (not just the section numbers).
  void tableHeadersAreTheColumnHeadings() {
    QAccessibleInterface* i = liittyma(ik->get("StringGrid1"));
    QVERIFY(i);
    QAccessibleTableInterface* taulukko = i->tableInterface();
    QVERIFY(taulukko);
    QCOMPARE(taulukko->columnCount(), sheet::kColumns);
    QStringList otsikot, numerot;
    for (int c = 0; c < sheet::kColumns; ++c) {
      otsikot << taulukko->columnDescription(c);
      numerot << QString::number(c + 1);
    }
    if (otsikot == numerot) QSKIP("the table's model gives no header texts of its own");
    const QStringList sarakkeet = {"aika", "matka", "KS",  "eks.", "eranto",   "sorto",
                                   "TS",   "VS",    "VN",  "VM",   "Latitudi", "Longitudi",
                                   "N:o",  "SPS",   "MPS", "NPS"};
    QCOMPARE(otsikot, sarakkeet);
  }

  // A dialog, not a bare pane, with its text readable.
  void instructionsWindowIsADialogWithReadableText() {
    Ohjelomake ohjeet(ik->w.get());
    ohjeet.nayta();
    QAccessibleInterface* i = liittyma(&ohjeet);
    QVERIFY(i);
    QCOMPARE(i->role(), QAccessible::Dialog);
    QCOMPARE(i->text(QAccessible::Name), QStringLiteral("Ohjeet"));
    QList<QAccessibleInterface*> kaikki;
    Kay(i, kaikki);
    QAccessibleInterface* memo = nullptr;
    for (QAccessibleInterface* k : kaikki)
      if (k->object() == ohjeet.findChild<QPlainTextEdit*>(QStringLiteral("Memo1"))) memo = k;
    QVERIFY(memo);
    QCOMPARE(memo->text(QAccessible::Name), QStringLiteral("Ohjeteksti"));
    QVERIFY(memo->state().readOnly);
    QAccessibleTextInterface* teksti = memo->textInterface();
    QVERIFY(teksti);
    QCOMPARE(teksti->text(0, teksti->characterCount()), Ohjelomake::Rivit().join(u'\n'));
    ohjeet.hide();
  }
};

QTEST_MAIN(TstSaavutettavuus)
#include "tst_saavutettavuus.moc"
