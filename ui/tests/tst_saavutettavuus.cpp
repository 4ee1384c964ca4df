// What a screen reader finds in the windows, through the toolkit's accessibility tree: every
// control that takes the focus is in the tree with a unique Finnish name; the speed field is
// read-only text, never editable; the leg table has its name (and its column headings as
// header texts when its model gives them); the instructions window is a dialog whose text
// can be read.
#include <QAccessible>
#include <QPlainTextEdit>
#include <QSet>

#include "ui/ohjelomake.h"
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

 private slots:
  void init() {
    watch = std::make_unique<ModalWatch>();
    ik = std::make_unique<Ikkuna>();
    QVERIFY(ik->activate());
  }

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
                             << "Hyväksy lähtöpaikka";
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
