// The file commands of the main window: the menu items, their enabled states and
// shortcuts, and saving, opening and exporting through an injected file chooser.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QTemporaryDir>

#include "sheet/testing/taysi_levy.h"
#include "sheet/tiedosto.h"
#include "sheet/vienti.h"
#include "ui/tests/ikkunatesti.h"
#include "ui/tiedostokomennot.h"

using sheet::Command;

namespace {

// Everything the window shows and the sheet holds behind it.
struct Kuva {
  QStringList tekstit, solut;
  QList<int> tagit;
  QList<bool> kaytossa;
  QString tila;
  QList<float> arvot;
  bool operator==(const Kuva&) const = default;
};

Kuva KuvaOf(Ikkuna& ik) {
  Kuva k;
  const sheet::View& v = ik.w->laskenta().view();
  for (int f = 0; f <= static_cast<int>(sheet::Field::Virnoruutu); ++f)
    k.tekstit << QString::fromStdString(v.text(static_cast<sheet::Field>(f)));
  for (int r = 0; r < v.rowCount(); ++r)
    for (int c = 0; c < sheet::kColumns; ++c) k.solut << QString::fromStdString(v.cell(c, r));
  k.tagit = {v.tag(sheet::Flag::Aikaruutu), v.tag(sheet::Flag::Matkaruutu)};
  for (int c = 0; c <= static_cast<int>(Command::Tulostalaskenta1); ++c)
    k.kaytossa << v.isEnabled(static_cast<Command>(c));
  k.tila = ik.get<QLabel>("StatusBar1Panel0")->text();
  const sheet::Laskenta& l = ik.w->laskenta();
  const sheet::Arvot& a = l.arvot();
  k.arvot = {static_cast<float>(a.Rivi),
             a.VS,
             a.VN,
             a.Aika,
             a.Nopeus,
             a.PaikkaLati,
             a.PaikkaLongi,
             l.Paasuunta(),
             l.LatiEro(),
             l.Poikkeama()};
  for (int i = 0; i < v.rowCount() + 5; ++i) k.arvot << l.PisteLati(i) << l.PisteLongi(i);
  return k;
}

}  // namespace

class TstTiedostot : public QObject {
  Q_OBJECT

  std::unique_ptr<ModalWatch> watch;
  std::unique_ptr<Ikkuna> ik;
  QTemporaryDir dir;
  QList<Tiedostokomennot::Kysely> kyselyt;  // what the chooser was asked, in order
  QString valinta;                          // what it answers

  QStringList takeErrors() { return std::exchange(ik->errors, {}); }
  QStringList takeTrace() { return std::exchange(ik->trace, {}); }
  QAction* action(const char* name) const {
    return ik->w->findChild<QAction*>(QString::fromLatin1(name));
  }
  void choose(Ikkuna& w) {
    w.w->tiedostot().setValitsin([this](QWidget*, const Tiedostokomennot::Kysely& k) {
      kyselyt << k;
      return valinta;
    });
  }

  // A departure and three legs; the second leg's current typed and left by Tab.
  void legs(Ikkuna& w) {
    w.acceptDeparture("60", "30,5", "024", "10,0");
    w.acceptLeg({{"Aikaruutu", "0130"}, {"Matkaruutu", "12,0"}, {"Kompassiruutu", "350"}});
    w.typeFields({{"Virsuruutu", "090"}, {"Virnoruutu", "15"}});
    w.acceptLeg();
    w.w->ohjain().click(w.button("Laskenappi"));
    w.acceptLeg({{"Aikaruutu", "0000"}});  // fails: no time
    // Tabbing onto the accept button without a time given warns; the last leg fails.
    QCOMPARE(std::exchange(w.errors, {}),
             QStringList({"Anna aika!", "Floating point division by zero."}));
  }

 private slots:
  void initTestCase() {
    nav::SetDecimalSeparator(',');
    QVERIFY(dir.isValid());
  }

  void init() {
    QVERIFY(AvaaIkkuna(watch, ik));
    kyselyt.clear();
    valinta.clear();
    choose(*ik);
  }

  void cleanup() { SuljeIkkuna(watch, ik); }

  // Below the existing items, after a separator; no two items share an underlined letter.
  void menuItems() {
    const QList<QAction*> items = ik->get<QMenu>("Ohjelma1")->actions();
    QStringList names, texts;
    for (QAction* a : items) {
      names << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
      texts << a->text();
    }
    QCOMPARE(names, QStringList({"Sulje1", "Tulostalaskenta1", "-", "Avaalaskenta1",
                                 "Tallennalaskenta1", "Vietaulukko1", "Viereitti1", "Tallennapdf1",
                                 "-", "Reittikuva1", "-", "Havaittupaikka1", "Instrumentit1"}));
    QCOMPARE(texts.mid(3),
             QStringList({"&Avaa laskenta…", "&Tallenna laskenta…", "Vie taulukko (&CSV)…",
                          "Vie reitti (&GPX)…", "Tallenna tuloste &PDF:ksi…", "", "&Reittikuva", "",
                          "&Havaittu paikka…", "I&nstrumentit…"}));
    QString letters;
    for (const QString& t : texts) {
      const qsizetype i = t.indexOf(u'&');
      if (i >= 0) letters += t.at(i + 1).toUpper();
    }
    QCOMPARE(letters, QStringLiteral("SATCGPRHN"));
    QCOMPARE(action("Avaalaskenta1")->shortcut(), QKeySequence(QStringLiteral("Ctrl+O")));
    QCOMPARE(action("Tallennalaskenta1")->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));
    QVERIFY(action("Vietaulukko1")->shortcut().isEmpty());
    // The export's headings are the window's own.
    for (int c = 0; c < sheet::kColumns; ++c) {
      const char* label[] = {"Label18", "Label19", "Label20", "Label21", "Label22", "Label23",
                             "Label24", "Label25", "Label26", "Label27", "Label28", "Label29",
                             "Label12", "Label1",  "Label11", "Label13"};
      QCOMPARE(ik->get<QLabel>(label[c])->text(), QString::fromUtf8(sheet::kSarakeotsikot[c]));
    }
  }

  // Each item is on only when it has something to act on; PDF exactly with printing.
  void enabledStates() {
    // Open, save, CSV, GPX, PDF and, last, the print command.
    auto states = [&]() -> QString {
      QString s;
      for (const char* n :
           {"Avaalaskenta1", "Tallennalaskenta1", "Vietaulukko1", "Viereitti1", "Tallennapdf1"})
        s += action(n)->isEnabled() ? u'1' : u'0';
      s += action("Tulostalaskenta1")->isEnabled() ? u'1' : u'0';
      return s;
    };
    QCOMPARE(states(), QStringLiteral("100000"));
    ik->acceptDeparture();
    QCOMPARE(states(), QStringLiteral("111000"));
    ik->acceptLeg({{"Aikaruutu", "0100"}, {"Matkaruutu", "10,0"}});
    QCOMPARE(states(), QStringLiteral("111000"));
    Ikkuna::key(Qt::Key_L, Qt::AltModifier);  // calculate
    QCOMPARE(states(), QStringLiteral("111100"));
    ik->w->ohjain().click(ik->button("Lopetanappi"));
    QCOMPARE(states(), QStringLiteral("111111"));
    ik->acceptLeg();  // a new leg: printing off
    QCOMPARE(states(), QStringLiteral("111100"));
    for (int i = 0; i < 3; ++i) Ikkuna::key(Qt::Key_P, Qt::AltModifier);  // undo to nothing
    QCOMPARE(states(), QStringLiteral("110000"));
    takeTrace();
  }

  // Ctrl+S and Ctrl+O in a field with unchecked input: no exit check, the focus and the
  // text stay, the field takes no character.
  void shortcutsLeaveTheFieldAlone() {
    ik->acceptDeparture();
    MaskEdit* matka = ik->mask("Matkaruutu");
    matka->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(matka, QStringLiteral("12"));
    const QString before = matka->maskText();
    takeTrace();
    Ikkuna::key(Qt::Key_S, Qt::ControlModifier);
    Ikkuna::key(Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(takeTrace(), QStringList({"Tallennalaskenta1Click", "Avaalaskenta1Click"}));
    QCOMPARE(kyselyt.size(), 2);
    QCOMPARE(kyselyt[0].laji, Tiedostokomennot::Laji::Tallenna);
    QVERIFY(kyselyt[0].tallennus);
    QCOMPARE(kyselyt[0].ehdotus, QStringLiteral("laskenta.ruvelo"));
    QCOMPARE(kyselyt[1].laji, Tiedostokomennot::Laji::Avaa);
    QCOMPARE(ik->focusName(), QStringLiteral("Matkaruutu"));
    QCOMPARE(matka->maskText(), before);
    // The field goes on where it was.
    QTest::keyClicks(matka, QStringLiteral("5"));
    QCOMPARE(matka->maskText(), QStringLiteral("12,5"));
  }

  // Saved, then opened in a new window: the same window, bit for bit; the chooser opens
  // in the last folder; a damaged file is refused and leaves the window as it was.
  void saveAndOpen() {
    // Leaving the first field with 95 writes 90 into it, which is a change of its text in
    // the middle of the exit check.
    QCOMPARE(ik->focusName(), QStringLiteral("Lahtolatias"));
    Ikkuna::type(QStringLiteral("95"));
    Ikkuna::key(Qt::Key_Tab);
    QCOMPARE(ik->mask("Lahtolatias")->maskText(), QStringLiteral("90"));
    legs(*ik);
    ik->mask("Sortoruutu")->setMaskText(QStringLiteral("-5 "));  // typed, not left
    const Kuva saved = KuvaOf(*ik);
    valinta = dir.filePath(QStringLiteral("reitti.ruvelo"));
    action("Tallennalaskenta1")->trigger();
    QVERIFY(QFile::exists(valinta));
    QCOMPARE(kyselyt.last().kansio, QDir::homePath());

    Ikkuna toinen;
    QVERIFY(toinen.activate());
    choose(toinen);
    toinen.acceptDeparture("10", "00,0", "100", "00,0");  // replaced by the opened one
    toinen.w->findChild<QAction*>(QStringLiteral("Avaalaskenta1"))->trigger();
    QCOMPARE(toinen.errors, QStringList());
    QCOMPARE(KuvaOf(toinen), saved);
    QVERIFY(toinen.w->findChild<QAction*>(QStringLiteral("Tallennalaskenta1"))->isEnabled());
    QVERIFY(toinen.w->findChild<QAction*>(QStringLiteral("Viereitti1"))->isEnabled());
    // Saving the opened calculation gives the same file.
    const QString again = dir.filePath(QStringLiteral("uudelleen.ruvelo"));
    valinta = again;
    toinen.w->findChild<QAction*>(QStringLiteral("Tallennalaskenta1"))->trigger();
    QCOMPARE(kyselyt.last().kansio, dir.path());
    QFile a(dir.filePath(QStringLiteral("reitti.ruvelo"))), b(again);
    QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    QCOMPARE(b.readAll(), a.readAll());

    // A damaged file.
    const QString damaged = dir.filePath(QStringLiteral("rikki.ruvelo"));
    QFile f(damaged);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("RUVELO-laskenta 1\nerotin \",\"\nOklahtoClick \"6x\"\n");
    f.close();
    valinta = damaged;
    action("Avaalaskenta1")->trigger();
    QCOMPARE(takeErrors(), QStringList({"Laskentaa ei voitu avata tiedostosta \"" + damaged +
                                        "\": rivi 3: OklahtoClick-rivillä kuuluu olla 6 "
                                        "tekstiä, nyt 1."}));
    QCOMPARE(KuvaOf(*ik), saved);
    takeTrace();
  }

  // Without a chooser of the test's own, the toolkit's file dialog asks: for saving, one
  // that adds the suffix and asks before overwriting, in the last folder.
  void toolkitDialog() {
    ik->acceptDeparture();
    ik->w->tiedostot().setValitsin({});
    bool seen = false;
    watch->expect([&](QWidget* modal) {
      auto* d = qobject_cast<QFileDialog*>(modal);
      QVERIFY(d);
      seen = true;
      QCOMPARE(d->windowTitle(), QStringLiteral("Tallenna laskenta"));
      QCOMPARE(d->acceptMode(), QFileDialog::AcceptSave);
      QCOMPARE(d->defaultSuffix(), QStringLiteral("ruvelo"));
      QVERIFY(!d->testOption(QFileDialog::DontConfirmOverwrite));
      QCOMPARE(QDir(d->directory()).absolutePath(), QDir::home().absolutePath());
      d->reject();
    });
    takeTrace();
    Ikkuna::key(Qt::Key_S, Qt::ControlModifier);
    QTRY_VERIFY(seen);
    QCOMPARE(takeTrace(), QStringList({"Tallennalaskenta1Click"}));
    QCOMPARE(takeErrors(), QStringList());
  }

  // The exports, and a failed write that says why and keeps the old file.
  void exports() {
    legs(*ik);
    ik->w->ohjain().click(ik->button("Perunappi"));
    ik->w->ohjain().click(ik->button("Lopetanappi"));
    const struct {
      const char* item;
      const char* file;
      QByteArray start;
    } cases[] = {{"Vietaulukko1", "taulukko.csv", "aika;matka;KS;eks.;eranto;sorto;TS;VS;VN;VM"},
                 {"Viereitti1", "reitti.gpx", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<gpx"},
                 {"Tallennapdf1", "tuloste.pdf", "%PDF-"}};
    for (const auto& c : cases) {
      valinta = dir.filePath(QString::fromLatin1(c.file));
      QVERIFY2(action(c.item)->isEnabled(), c.item);
      action(c.item)->trigger();
      QFile f(valinta);
      QVERIFY2(f.open(QIODevice::ReadOnly), c.file);
      QVERIFY2(f.readAll().startsWith(c.start), c.file);
      QVERIFY(kyselyt.last().tallennus);
    }
    QCOMPARE(kyselyt[0].ehdotus, QStringLiteral("laskenta.csv"));

    valinta = dir.filePath(QStringLiteral("ei/ole/taulukko.csv"));
    action("Vietaulukko1")->trigger();
    QCOMPARE(takeErrors(), QStringList({"Tiedostoa \"" + valinta +
                                        "\" ei voitu tallentaa: tiedostoa tai kansiota ei ole."}));
    // Cancelled: nothing written, nothing said.
    valinta.clear();
    action("Viereitti1")->trigger();
    QCOMPARE(takeErrors(), QStringList());
    takeTrace();
  }

  // After each file dialog, and the overwrite question answered with the mouse, the main
  // window is active again with the focus in the field it was in, its unchecked text kept,
  // and no exit or enter check has run: the keyboard goes on where it was.
  // Accepts the dialog as soon as it gives `file` as its selection. The toolkit's dialog
  // leaves its name field alone when that field already has the focus, which on a loaded
  // machine it may have before `selectFile` was called: the name is then put into the field
  // as typed there. After 30 s the dialog is cancelled, so that a failure ends the test
  // instead of holding it.
  static void acceptWhenSelected(QFileDialog* d, const QString& file, int tries = 1500) {
    QTimer::singleShot(tries == 1500 ? 0 : 20, d, [d, file, tries] {
      if (d->selectedFiles().value(0) == file) {
        static_cast<QDialog*>(d)->accept();
      } else if (tries == 0) {
        d->reject();
      } else {
        d->selectFile(file);
        auto* name = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (name && name->hasFocus()) name->setText(QFileInfo(file).fileName());
        acceptWhenSelected(d, file, tries - 1);
      }
    });
  }

  void focusAfterEachFileDialog() {
    legs(*ik);
    ik->w->ohjain().click(ik->button("Perunappi"));
    ik->w->ohjain().click(ik->button("Lopetanappi"));
    ik->w->tiedostot().setValitsin({});
    MaskEdit* matka = ik->mask("Matkaruutu");
    matka->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(matka, QStringLiteral("12"));
    takeTrace();
    const struct {
      const char* item;
      const char* file;  // an existing file to overwrite; nullptr: the dialog is cancelled
    } cases[] = {{"Avaalaskenta1", nullptr},
                 {"Tallennalaskenta1", "vanha.ruvelo"},
                 {"Vietaulukko1", "vanha.csv"},
                 {"Viereitti1", "vanha.gpx"},
                 {"Tallennapdf1", "vanha.pdf"}};
    for (const auto& c : cases) {
      const QString file = c.file ? dir.filePath(QString::fromLatin1(c.file)) : QString();
      if (c.file) {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("vanha");
      }
      bool asked = false;
      watch->expect([&](QWidget* modal) {
        auto* d = qobject_cast<QFileDialog*>(modal);
        QVERIFY2(d, c.item);
        if (!c.file) {
          d->reject();
          return;
        }
        d->selectFile(file);
        // The question whether to overwrite, answered Kyllä with the mouse.
        watch->expect([&](QWidget* question) {
          auto* box = qobject_cast<QMessageBox*>(question);
          QVERIFY2(box, c.item);
          asked = true;
          QAbstractButton* yes = box->button(QMessageBox::Yes);
          QVERIFY2(yes, c.item);
          QTest::mouseClick(yes, Qt::LeftButton);
        });
        // As the Save button does, once this watch has returned (it cannot see the question
        // while it is still busy with the dialog), and once the dialog names the file: on a
        // loaded machine its folder's model may not yet have taken the new folder in.
        acceptWhenSelected(d, file);
      });
      action(c.item)->trigger();
      // Generous waits: the toolkit's file dialog is slow to build on a loaded machine.
      QTRY_VERIFY2_WITH_TIMEOUT(!watch->expectationPending(), c.item, 30000);
      QCOMPARE(asked, c.file != nullptr);
      if (c.file) {
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY2(f.readAll() != "vanha", c.item);
      }
      QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), static_cast<QWidget*>(ik->w.get()),
                                30000);
      QCOMPARE(ik->focusName(), QStringLiteral("Matkaruutu"));
      QCOMPARE(takeTrace(), QStringList({QString::fromLatin1(c.item) + "Click"}));
      QCOMPARE(takeErrors(), QStringList());
    }
    QCOMPARE(matka->maskText(), QStringLiteral("12,0"));
    Ikkuna::type(QStringLiteral("5"));
    QCOMPARE(matka->maskText(), QStringLiteral("12,5"));
  }

  // The printout saved over an old PDF on a full disk: the error box says so and the old
  // file stays byte for byte.
  void pdfOnAFullDisk() {
    legs(*ik);
    ik->w->ohjain().click(ik->button("Perunappi"));
    ik->w->ohjain().click(ik->button("Lopetanappi"));
    QTemporaryDir d;
    QVERIFY(d.isValid());
    const std::string kansio = QDir(d.path()).absolutePath().toStdString();
    sheet::testing::TaysiLevy levy(kansio);
    const std::string vanha = "%PDF-1.4\nvanha tuloste\n%%EOF\n";
    valinta = QString::fromStdString(kansio + "/vanha.pdf");
    sheet::KirjoitaAtomisesti(valinta.toStdString(), vanha);
    QVERIFY(levy.Tayta(0));
    action("Tallennapdf1")->trigger();
    levy.Vapauta();
    const QString syy = levy.OmaLevy() ? QStringLiteral("levyllä ei ole tilaa")
                                       : QStringLiteral("tiedosto olisi liian suuri");
    QCOMPARE(takeErrors(),
             QStringList({"Tiedostoa \"" + valinta + "\" ei voitu tallentaa: " + syy + "."}));
    QCOMPARE(sheet::LueTiedosto(valinta.toStdString(), 1 << 20), vanha);
    takeTrace();
  }
};

QTEST_MAIN(TstTiedostot)
#include "tst_tiedostot.moc"
