// The fix at the real window: the "Havaittu paikka…" command enabled once positions are
// calculated; a fix typed as the departure is, with the departure's checks and messages;
// the figures shown at once; the current carried into the main window's fields and used by
// the next leg; closing changing nothing; undo of the row taking its fix away; a fix saved
// and opened again; a fix replaced or removed surviving save, journal restore and undo.
#include <QAbstractItemView>
#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>

#include "journal/paivakirja.h"
#include "sheet/nauhuri.h"
#include "sheet/tiedosto.h"
#include "ui/havaintoikkuna.h"
#include "ui/sovellus.h"
#include "ui/tests/ikkunatesti.h"

using sheet::Command;

class TstHavainto : public QObject {
  Q_OBJECT

  std::unique_ptr<ModalWatch> watch;
  std::unique_ptr<Ikkuna> ik;
  QTemporaryDir dir;

  QAction* action(Ikkuna& w) const {
    return w.w->findChild<QAction*>(QStringLiteral("Havaittupaikka1"));
  }
  QStringList takeErrors() { return std::exchange(ik->errors, {}); }

  // A departure at 60° N 25° E and one leg due north, 10 miles in an hour, calculated.
  void leg(Ikkuna& w, const char* aika = "0100") {
    w.acceptLeg({{"Aikaruutu", aika}, {"Matkaruutu", "10,0"}});
  }
  void route(Ikkuna& w) {
    w.acceptDeparture();
    leg(w);
    w.w->ohjain().click(w.button("Laskenappi"));
  }

  template <typename T>
  static T* in(QWidget* d, const char* name) {
    return d->findChild<T*>(QString::fromLatin1(name));
  }
  static QString shown(QWidget* d, const char* name) { return in<QLabel>(d, name)->text(); }
  // Types the fix's fields as a navigator does: each tabbed into, typed, left by Tab.
  // The hemispheres are picked by their letters from the keyboard.
  static void typeFix(QWidget* d, const char* latias, const char* latimin, const char* lonas,
                      const char* lonmin) {
    TypeFields(d, {{"Havlatias", latias},
                   {"Havlatimin", latimin},
                   {"HavLatiBox", "N"},
                   {"Havlonas", lonas},
                   {"Havlonmin", lonmin},
                   {"HavLongiBox", "E"}});
  }
  static bool buttonsOn(QWidget* d) {
    return in<QPushButton>(d, "Kirjaahavainto")->isEnabled() ||
           in<QPushButton>(d, "Kaytavirtaa")->isEnabled();
  }
  // No figure is shown: no distance, direction, set or rate.
  static bool noFigures(QWidget* d) {
    return shown(d, "Havaintoero").isEmpty() && shown(d, "Havaintoaika").isEmpty() &&
           shown(d, "Havaintovirta").isEmpty();
  }
  // Saves the calculation of `w` to `path` by its menu command; the file's bytes.
  static QByteArray save(Ikkuna& w, const QString& path) {
    w.tallenna(path);
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  // Opens `path` in `w` by its menu command.
  static void open(Ikkuna& w, const QString& path) { w.avaa(path); }
  // Keeps a fix 2' north and 4' east of row 1's estimate by "Kirjaa havainto".
  void keepFix(Ikkuna& w) {
    withWindow(w, [&](QWidget* d) {
      typeFix(d, "60", "120", "025", "040");
      QTest::mouseClick(in<QPushButton>(d, "Kirjaahavainto"), Qt::LeftButton);
      QVERIFY(!d->isVisible());
    });
  }

  // In the fix window open on a row that has a fix: another one typed (15,0' for the
  // latitude's minutes) and "Kirjaa havainto" clicked, the question whether to replace the
  // fix answered yes or no; the question asked.
  static QString keepAnother(QWidget* d, bool yes) {
    TypeFields(d, {{"Havlatimin", "150"}});
    // Asked from inside the fix window, which the watch is handling: answered by a timer of
    // its own.
    QString asked;
    QTimer answer;
    answer.setInterval(10);
    connect(&answer, &QTimer::timeout, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return;
      answer.stop();
      asked = box->text();
      QTest::mouseClick(box->findChild<QPushButton*>(yes ? "Kylla" : "Ei"), Qt::LeftButton);
    });
    answer.start();
    QTest::mouseClick(in<QPushButton>(d, "Kirjaahavainto"), Qt::LeftButton);
    return asked;
  }

  // Opens the fix window and hands it to `f`, which closes it.
  void withWindow(Ikkuna& w, const std::function<void(QWidget*)>& f) {
    bool seen = false;
    watch->expect([&](QWidget* d) {
      seen = true;
      QCOMPARE(d->objectName(), QStringLiteral("Havaintoikkuna"));
      QTRY_COMPARE(QApplication::activeWindow(), d);
      f(d);
      if (d->isVisible()) qobject_cast<QDialog*>(d)->reject();
    });
    action(w)->trigger();
    QVERIFY(seen);
  }

 private slots:
  void initTestCase() {
    nav::SetDecimalSeparator(',');
    QVERIFY(dir.isValid());
  }

  void init() { QVERIFY(AvaaIkkuna(watch, ik)); }

  void cleanup() { SuljeIkkuna(watch, ik); }

  void enabledOnceCalculated() {
    QVERIFY(!action(*ik)->isEnabled());
    ik->acceptDeparture();
    leg(*ik);
    QVERIFY(!action(*ik)->isEnabled());
    ik->w->ohjain().click(ik->button("Laskenappi"));
    QVERIFY(action(*ik)->isEnabled());
    ik->w->ohjain().click(ik->button("Perunappi"));
    QVERIFY(!action(*ik)->isEnabled());
  }

  // A fix 4' of longitude east of the estimate an hour out: 2,0 miles at 90°, a current of
  // 2,0 knots setting east, carried into the fields; the next leg drifts with it.
  void fixCarriesTheCurrentIntoTheNextLeg() {
    route(*ik);
    ik->trace.clear();
    withWindow(*ik, [&](QWidget* d) {
      QCOMPARE(in<QComboBox>(d, "Havaintorivi")->currentText(), QStringLiteral("1"));
      QCOMPARE(d->windowTitle(), QStringLiteral("Havaittu paikka"));
      // Every control a screen reader meets has a Finnish name of its own (a list's hidden
      // drop-down belongs to the list).
      QSet<QString> names;
      for (QWidget* w : d->findChildren<QWidget*>()) {
        if (!(w->focusPolicy() & Qt::TabFocus) || w->focusProxy() || !w->isVisible()) continue;
        const QString name = QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name);
        QVERIFY2(!name.isEmpty(), qPrintable(w->objectName()));
        QVERIFY2(!names.contains(name), qPrintable(name));
        names << name;
      }
      QCOMPARE(names.size(), 12);
      typeFix(d, "60", "100", "025", "040");
      QCOMPARE(shown(d, "Arviopaikka"),
               QStringLiteral("Laskettu paikka rivin 1 lopussa: N60°10,0' E25°0,0'"));
      QCOMPARE(shown(d, "Havaintoero"),
               QStringLiteral("Havaittu paikka on 2,0 M lasketusta paikasta suuntaan 90,0°."));
      QCOMPARE(shown(d, "Havaintoaika"), QStringLiteral("Aika lähdöstä: 1,00 h."));
      QCOMPARE(shown(d, "Havaintovirta"), QStringLiteral("Virta: suunta 90,0°, nopeus 2,0 kn."));
      QTest::mouseClick(in<QPushButton>(d, "Kaytavirtaa"), Qt::LeftButton);
      QVERIFY(!d->isVisible());
    });
    QCOMPARE(ik->trace, QStringList({"Havaittupaikka1Click", "HavlatiasExit", "HavlatiminExit",
                                     "HavlonasExit", "HavlonminExit", "KaytavirtaaClick"}));
    QCOMPARE(ik->mask("Virsuruutu")->maskText(), QStringLiteral("090"));
    QCOMPARE(ik->mask("Virnoruutu")->maskText(), QStringLiteral("2,0"));
    QCOMPARE(ik->w->laskenta().arvot().VS, 90.0f);
    QCOMPARE(ik->w->laskenta().arvot().VN, 2.0f);
    QCOMPARE(ik->w->laskenta().Havainnot().size(), std::size_t{1});
    // The exit checks ran through the recorder, after the fix.
    const auto& record = ik->w->komentaja().nauhuri().tapahtumat();
    QCOMPARE(record.size() >= 3, true);
    QCOMPARE(record[record.size() - 3].toiminto, sheet::Toiminto::HavaittuPaikka);
    QCOMPARE(record[record.size() - 2].tekstit, std::vector<std::string>{"090"});
    QCOMPARE(record[record.size() - 1].tekstit, std::vector<std::string>{"2,0"});

    leg(*ik);
    ik->w->ohjain().click(ik->button("Laskenappi"));
    QCOMPARE(ik->cell(7, 2), QStringLiteral("90"));
    QCOMPARE(ik->cell(8, 2), QStringLiteral("2,0"));
    QCOMPARE(ik->cell(9, 2), QStringLiteral("2,0"));
    QCOMPARE(ik->cell(13, 2), QStringLiteral("11,3°"));  // 10 M north, 2 M east: atan(0,2)

    // A second fix runs from the first: its row's estimate is reckoned from it.
    withWindow(*ik, [&](QWidget* d) {
      QCOMPARE(in<QComboBox>(d, "Havaintorivi")->currentText(), QStringLiteral("2"));
      typeFix(d, "60", "200", "025", "080");
      QVERIFY(shown(d, "Arviopaikka").endsWith(QStringLiteral("(laskettu rivin 1 havainnosta)")));
      QCOMPARE(shown(d, "Havaintoaika"),
               QStringLiteral("Aika rivin 1 havainnosta: 1,00 h (lähdöstä 2,00 h)."));
      QTest::mouseClick(in<QPushButton>(d, "Kirjaahavainto"), Qt::LeftButton);
    });
    QCOMPARE(ik->w->laskenta().Havainnot().size(), std::size_t{2});
    QCOMPARE(ik->mask("Virsuruutu")->maskText(), QStringLiteral("090"));  // not carried

    // Undo takes the last row, and its fix, away; the first row's fix stays.
    ik->w->ohjain().click(ik->button("Perunappi"));
    QCOMPARE(ik->w->laskenta().Havainnot().size(), std::size_t{1});
    QCOMPARE(ik->w->laskenta().Havainnot()[0].Rivi, 1);
    ik->w->ohjain().click(ik->button("Perunappi"));
    QVERIFY(ik->w->laskenta().Havainnot().empty());
  }

  // An empty or half-typed form keeps nothing and shows no figure; letters never read as 0.
  void incompleteFormKeepsNothing() {
    route(*ik);
    withWindow(*ik, [&](QWidget* d) {
      QVERIFY(!buttonsOn(d));
      QVERIFY(noFigures(d));
      QCOMPARE(in<MaskEdit>(d, "Havlatimin")->maskText().trimmed(), QStringLiteral(","));
      // Every field but the longitude's hemisphere, then letters in a typed minutes field.
      TypeFields(d, {{"Havlatias", "60"},
                     {"Havlatimin", "100"},
                     {"HavLatiBox", "N"},
                     {"Havlonas", "025"},
                     {"Havlonmin", "040"}});
      QVERIFY(!buttonsOn(d));
      QVERIFY(noFigures(d));
      TypeFields(d, {{"HavLongiBox", "E"}});
      QVERIFY(buttonsOn(d));
      QCOMPARE(shown(d, "Havaintovirta"), QStringLiteral("Virta: suunta 90,0°, nopeus 2,0 kn."));
      auto* min = in<MaskEdit>(d, "Havlonmin");
      min->setFocus(Qt::TabFocusReason);
      QTest::keyClick(min, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClick(min, Qt::Key_Delete);
      QTest::keyClicks(min, QStringLiteral("ab"));
      QTest::keyClick(min, Qt::Key_Tab);
      QVERIFY(!min->maskText().contains(QRegularExpression(QStringLiteral("[0-9]"))));
      QVERIFY(!buttonsOn(d));
      QVERIFY(noFigures(d));
      // A click on a switched-off button keeps nothing.
      QTest::mouseClick(in<QPushButton>(d, "Kirjaahavainto"), Qt::LeftButton);
      QVERIFY(d->isVisible());
    });
    QVERIFY(ik->w->laskenta().Havainnot().empty());
    QCOMPARE(takeErrors(), QStringList());
  }

  // A value out of range: the error box names the field and its range, the field keeps the
  // focus and what was typed, and nothing can be kept until it is put right.
  void outOfRangeIsRefusedNeverChanged() {
    route(*ik);
    const struct {
      const char* before[2];  // a field typed first, and its text (nullptr: none)
      const char* field;
      const char* typed;
      const char* kept;   // the field's text after the refusal
      const char* right;  // typed to put it right
      const char* message;
    } cases[] = {
        {{nullptr, nullptr},
         "Havlatias",
         "95",
         "95",
         "60",
         "Havaitun paikan latitudin asteet: 0–90"},
        {{nullptr, nullptr},
         "Havlatimin",
         "750",
         "75,0",
         "100",
         "Havaitun paikan latitudin minuutit: 0–59,9"},
        {{nullptr, nullptr},
         "Havlonas",
         "181",
         "181",
         "025",
         "Havaitun paikan longitudin asteet: 0–180"},
        {{nullptr, nullptr},
         "Havlonmin",
         "600",
         "60,0",
         "000",
         "Havaitun paikan longitudin minuutit: 0–59,9"},
        // 90° typed with 10,0' standing; 10,0' typed at 180°.
        {{nullptr, nullptr},
         "Havlatias",
         "90",
         "90",
         "60",
         "Havaitun paikan latitudi: enintään 90°00,0'"},
        {{"Havlonas", "180"},
         "Havlonmin",
         "100",
         "10,0",
         "000",
         "Havaitun paikan longitudi: enintään 180°00,0'"},
    };
    withWindow(*ik, [&](QWidget* d) {
      typeFix(d, "60", "100", "025", "040");
      for (const auto& c : cases) {
        if (c.before[0]) TypeFields(d, {{c.before[0], c.before[1]}});
        QCOMPARE(takeErrors(), QStringList());
        QVERIFY(buttonsOn(d));
        TypeFields(d, {{c.field, c.typed}});
        QCOMPARE(takeErrors(), QStringList({VirheruudunTeksti(QString::fromUtf8(c.message))}));
        auto* field = in<MaskEdit>(d, c.field);
        QCOMPARE(QApplication::focusWidget(), field);
        QCOMPARE(field->maskText(), QString::fromLatin1(c.kept));
        QVERIFY(!buttonsOn(d));
        QVERIFY(noFigures(d));
        // Put right where it stands, from the keyboard.
        QTest::keyClick(field, Qt::Key_Home);
        QTest::keyClicks(field, QString::fromLatin1(c.right));
        QTest::keyClick(field, Qt::Key_Tab);
        QCOMPARE(takeErrors(), QStringList());
      }
      QVERIFY(buttonsOn(d));
    });
    QVERIFY(ik->w->laskenta().Havainnot().empty());
  }

  // A row that has a fix shows it; another one replaces it only when the navigator says so.
  void keptFixShownAndReplacedOnlyWhenAsked() {
    route(*ik);
    keepFix(*ik);
    const sheet::Havainto kept = ik->w->laskenta().Havainnot().at(0);
    for (const bool yes : {false, true}) {
      withWindow(*ik, [&](QWidget* d) {
        QCOMPARE(in<MaskEdit>(d, "Havlatias")->maskText(), QStringLiteral("60"));
        QCOMPARE(in<MaskEdit>(d, "Havlatimin")->maskText(), QStringLiteral("12,0"));
        QCOMPARE(in<QComboBox>(d, "HavLatiBox")->currentText(), QStringLiteral("N"));
        QCOMPARE(in<MaskEdit>(d, "Havlonas")->maskText(), QStringLiteral("025"));
        QCOMPARE(in<MaskEdit>(d, "Havlonmin")->maskText(), QStringLiteral("04,0"));
        QCOMPARE(in<QComboBox>(d, "HavLongiBox")->currentText(), QStringLiteral("E"));
        QVERIFY(in<QPushButton>(d, "Poistahavainto")->isEnabled());
        const QString asked = keepAnother(d, yes);
        QCOMPARE(asked, QStringLiteral("Rivillä 1 on jo havaittu paikka. Korvataanko se uudella?"));
        QCOMPARE(d->isVisible(), !yes);
      });
      QCOMPARE(ik->w->laskenta().Havainnot().size(), std::size_t{1});
      QCOMPARE(ik->w->laskenta().Havainnot()[0] == kept, !yes);
    }
    QCOMPARE(ik->w->komentaja().nauhuri().tapahtumat().back().tekstit[2], std::string("15,0"));
  }

  // "Poista havainto" is a command of its own: recorded, saved, opened again, and the row's
  // undo still goes as before.
  void removedFixRecordedSavedAndUndone() {
    route(*ik);
    keepFix(*ik);
    ik->trace.clear();
    withWindow(*ik, [&](QWidget* d) {
      auto* poista = in<QPushButton>(d, "Poistahavainto");
      poista->setFocus(Qt::TabFocusReason);
      QTest::keyClick(poista, Qt::Key_Space);
      QVERIFY(!d->isVisible());
    });
    QCOMPARE(ik->trace,
             QStringList({"Havaittupaikka1Click", "HavlatiasExit", "PoistahavaintoClick"}));
    QVERIFY(ik->w->laskenta().Havainnot().empty());
    const auto& record = ik->w->komentaja().nauhuri().tapahtumat();
    QCOMPARE(record.back().toiminto, sheet::Toiminto::PoistaHavainto);
    QCOMPARE(record.back().tekstit, std::vector<std::string>{"1"});
    // The window opens on the row empty again, with nothing to remove.
    withWindow(*ik, [&](QWidget* d) {
      QVERIFY(!in<QPushButton>(d, "Poistahavainto")->isEnabled());
      QVERIFY(!buttonsOn(d));
    });

    const QString path = dir.filePath(QStringLiteral("poisto.ruvelo"));
    QVERIFY(save(*ik, path).contains("\nPoistaHavainto \"1\"\n"));
    Ikkuna toinen;
    QVERIFY(toinen.activate());
    open(toinen, path);
    QCOMPARE(toinen.errors, QStringList());
    QVERIFY(toinen.w->laskenta().Havainnot().empty());
    QCOMPARE(toinen.w->komentaja().nauhuri().tapahtumat(), record);

    // A fix kept again after its removal goes with its row on undo.
    keepFix(toinen);
    QCOMPARE(toinen.w->laskenta().Havainnot().size(), std::size_t{1});
    toinen.w->ohjain().click(toinen.button("Perunappi"));
    QVERIFY(toinen.w->laskenta().Havainnot().empty());
    QCOMPARE(toinen.errors, QStringList());
  }

  // What the window holds of the calculation: every cell, and the fixes.
  static std::pair<QStringList, std::vector<sheet::Havainto>> held(Ikkuna& w) {
    QStringList cells;
    for (int r = 0; r < w.rows(); ++r)
      for (int c = 0; c < sheet::kColumns; ++c) cells << w.cell(c, r);
    return {cells, w.w->laskenta().Havainnot()};
  }

  // A fix replaced or removed in the window, then the calculation saved and opened, and
  // restored from the window's journal: the opened and the restored windows hold what the
  // window holds, fix and all, with the same record; and undo takes the row and whatever
  // fix it has away in each of them alike.
  void replacedAndRemovedSurviveSaveJournalAndUndo() {
    const struct {
      const char* name;
      bool replace;  // replaced by one 3,0' further north, or removed
    } cases[] = {{"replaced", true}, {"removed", false}};
    for (const auto& c : cases) {
      Ikkuna w;
      QVERIFY(w.activate());
      route(w);
      keepFix(w);
      withWindow(w, [&](QWidget* d) {
        if (!c.replace) {
          QTest::mouseClick(in<QPushButton>(d, "Poistahavainto"), Qt::LeftButton);
          return;
        }
        keepAnother(d, true);
      });
      QCOMPARE(w.errors, QStringList());
      const auto& record = w.w->komentaja().nauhuri().tapahtumat();
      QCOMPARE(record.back().toiminto,
               c.replace ? sheet::Toiminto::HavaittuPaikka : sheet::Toiminto::PoistaHavainto);
      QCOMPARE(w.w->laskenta().Havainnot().size(), std::size_t{c.replace ? 1u : 0u});
      if (c.replace) QCOMPARE(w.w->laskenta().Havainnot()[0].Lati, 60.25f);

      // Saved and opened.
      const QString path = dir.filePath(QStringLiteral("%1.ruvelo").arg(c.name));
      save(w, path);
      Ikkuna opened;
      QVERIFY(opened.activate());
      open(opened, path);
      // Restored from the journal the window would have left had it been killed now.
      const QString folder = dir.filePath(QStringLiteral("tila-%1").arg(c.name));
      std::string journalPath;
      journal::LuoKansio(folder.toStdString());
      {
        journal::Paivakirja pk(folder.toStdString());
        pk.Kirjaa(w.w->komentaja().nauhuri(), w.w->laskenta().view());
        journalPath = pk.polku();
      }
      QFile journalFile(QString::fromStdString(journalPath));
      QVERIFY(journalFile.open(QIODevice::ReadOnly));
      const journal::Palautus restored =
          journal::LuePaivakirja(journalFile.readAll().toStdString());
      QVERIFY(!restored.katkennut);
      const QString restoredPath = dir.filePath(QStringLiteral("palautettu-%1.ruvelo").arg(c.name));
      sheet::KirjoitaAtomisesti(restoredPath.toStdString(), restored.tallenne);
      Ikkuna fromJournal;
      QVERIFY(fromJournal.activate());
      open(fromJournal, restoredPath);

      for (Ikkuna* other : {&opened, &fromJournal}) {
        QCOMPARE(other->errors, QStringList());
        QVERIFY(held(*other) == held(w));
        QVERIFY(other->w->komentaja().nauhuri().tapahtumat() == record);
      }
      // Undone: the row goes, and its fix with it, alike in all three.
      for (Ikkuna* each : {&w, &opened, &fromJournal})
        each->w->ohjain().click(each->button("Perunappi"));
      QVERIFY(w.w->laskenta().Havainnot().empty());
      QVERIFY(held(opened) == held(w));
      QVERIFY(held(fromJournal) == held(w));
    }
  }

  // Closing, by the button or Escape, keeps nothing and touches no field.
  void closingChangesNothing() {
    route(*ik);
    const auto record = ik->w->komentaja().nauhuri().tapahtumat();
    for (const bool escape : {false, true}) {
      withWindow(*ik, [&](QWidget* d) {
        typeFix(d, "60", "120", "025", "040");
        if (escape) {
          QTest::keyClick(in<MaskEdit>(d, "Havlatias"), Qt::Key_Escape);
          QTest::keyClick(d, Qt::Key_Escape);
        } else {
          QTest::mouseClick(in<QPushButton>(d, "Suljehavainto"), Qt::LeftButton);
        }
        QVERIFY(!d->isVisible());
      });
    }
    QVERIFY(ik->w->laskenta().Havainnot().empty());
    QCOMPARE(ik->mask("Virsuruutu")->maskText(), QStringLiteral("0  "));
    QCOMPARE(ik->w->komentaja().nauhuri().tapahtumat(), record);
  }

  // A fix is saved with the calculation and comes back on opening, bit for bit. With the
  // reckoning not continued from it, the file is one that earlier programs open too.
  void savedAndOpenedAgain() {
    route(*ik);
    withWindow(*ik, [&](QWidget* d) {
      typeFix(d, "60", "120", "025", "040");
      auto* jatka = in<QCheckBox>(d, "Jatkahavainnosta");
      QCOMPARE(QApplication::focusWidget(), jatka);
      QTest::keyClick(jatka, Qt::Key_Space);
      QVERIFY(!jatka->isChecked());
      QTest::mouseClick(in<QPushButton>(d, "Kaytavirtaa"), Qt::LeftButton);
    });
    const QString path = dir.filePath(QStringLiteral("havainto.ruvelo"));
    const QByteArray bytes = save(*ik, path);
    QVERIFY(bytes.startsWith("RUVELO-laskenta 2\n"));
    QVERIFY(
        bytes.contains("\nHavaittuPaikka \"1\" \"60\" \"12,0\" \"N\" \"025\" \"04,0\" \"E\"\n"));

    Ikkuna toinen;
    QVERIFY(toinen.activate());
    open(toinen, path);
    QCOMPARE(toinen.errors, QStringList());
    QVERIFY(toinen.w->laskenta().Havainnot() == ik->w->laskenta().Havainnot());
    QCOMPARE(toinen.mask("Virnoruutu")->maskText(), ik->mask("Virnoruutu")->maskText());
    QCOMPARE(toinen.mask("Virnoruutu")->maskText(), QStringLiteral("2,8"));
    QVERIFY(action(toinen)->isEnabled());
  }

  // "Jatka laskentaa havaitusta paikasta", on at first and toggled from the keyboard: with it
  // on, the next leg is laid off from the fix and the table marks the row; with it off the
  // table is as without the fix. Saved, opened again and undone, the choice goes with the fix.
  void continuingFromTheFixByKeyboard() {
    const struct {
      bool jatka;
      const char* rivi2;  // row 2's position after the fix
      const char* otsake;
    } cases[] = {{true, "N60°22,0'", "RUVELO-laskenta 3\n"},
                 {false, "N60°20,0'", "RUVELO-laskenta 2\n"}};
    for (const auto& c : cases) {
      Ikkuna w;
      QVERIFY(w.activate());
      route(w);
      leg(w);
      w.w->ohjain().click(w.button("Laskenappi"));
      QCOMPARE(w.cell(10, 2), QStringLiteral("N60°20,0'"));
      const auto tilat = w.w->komentaja().Kaytettavissa();
      withWindow(w, [&](QWidget* d) {
        // The row list offers 1 and 2, 2 picked: row 1 is picked from the keyboard.
        auto* rivi = in<QComboBox>(d, "Havaintorivi");
        rivi->setFocus(Qt::TabFocusReason);
        QTest::keyClick(rivi, Qt::Key_Up);
        QCOMPARE(rivi->currentText(), QStringLiteral("1"));
        typeFix(d, "60", "120", "025", "040");
        auto* jatka = in<QCheckBox>(d, "Jatkahavainnosta");
        QCOMPARE(QApplication::focusWidget(), jatka);
        QVERIFY(jatka->isChecked());
        QCOMPARE(jatka->accessibleName(), QStringLiteral("Jatka laskentaa havaitusta paikasta"));
        if (!c.jatka) QTest::keyClick(jatka, Qt::Key_Space);
        QCOMPARE(jatka->isChecked(), c.jatka);
        QTest::keyClick(jatka, Qt::Key_Tab);
        auto* kirjaa = in<QPushButton>(d, "Kirjaahavainto");
        QCOMPARE(QApplication::focusWidget(), kirjaa);
        QTest::keyClick(kirjaa, Qt::Key_Space);
        QVERIFY(!d->isVisible());
      });
      QCOMPARE(w.errors, QStringList());
      QCOMPARE(w.cell(10, 1), QStringLiteral("N60°10,0'"));  // the row keeps its estimate
      QCOMPARE(w.cell(10, 2), QString::fromUtf8(c.rivi2));
      QCOMPARE(w.cell(11, 2), QString::fromUtf8(c.jatka ? "E25°4,0'" : "E25°0,0'"));
      QVERIFY(w.w->komentaja().Kaytettavissa() == tilat);
      // The row is marked, its texts unchanged: a tint and the fix in words.
      auto* malli = w.w->findChild<QAbstractItemView*>(QStringLiteral("StringGrid1"))->model();
      const QModelIndex i = malli->index(1, 10);
      QCOMPARE(malli->data(i).toString(), QStringLiteral("N60°10,0'"));
      QVERIFY(malli->data(i, Qt::BackgroundRole).isValid());
      QVERIFY(!malli->data(malli->index(2, 10), Qt::BackgroundRole).isValid());
      QCOMPARE(malli->data(i, Qt::AccessibleDescriptionRole).toString(),
               QString::fromUtf8(c.jatka ? "Havaittu paikka N60°12,0' E25°4,0'; laskenta jatkuu "
                                           "havaitusta paikasta."
                                         : "Havaittu paikka N60°12,0' E25°4,0'; laskenta jatkuu "
                                           "lasketusta paikasta."));
      QCOMPARE(malli->data(i, Qt::ToolTipRole), malli->data(i, Qt::AccessibleDescriptionRole));
      // The window shows the kept fix's choice.
      withWindow(w, [&](QWidget* d) {
        in<QComboBox>(d, "Havaintorivi")->setCurrentIndex(0);
        QCOMPARE(in<QCheckBox>(d, "Jatkahavainnosta")->isChecked(), c.jatka);
      });

      const QString path = dir.filePath(QStringLiteral("jatko.ruvelo"));
      const QByteArray bytes = save(w, path);
      QVERIFY(bytes.startsWith(c.otsake));
      Ikkuna toinen;
      QVERIFY(toinen.activate());
      open(toinen, path);
      QCOMPARE(toinen.errors, QStringList());
      QVERIFY(toinen.w->laskenta().Havainnot() == w.w->laskenta().Havainnot());
      QCOMPARE(toinen.w->laskenta().Havainnot().at(0).Jatka, c.jatka);
      QCOMPARE(toinen.cell(10, 2), QString::fromUtf8(c.rivi2));
      auto* toinenMalli =
          toinen.w->findChild<QAbstractItemView*>(QStringLiteral("StringGrid1"))->model();
      QVERIFY(toinenMalli->data(toinenMalli->index(1, 10), Qt::BackgroundRole).isValid());
      // Undo takes row 2 away and keeps row 1's fix; undone too, the fix goes with its row.
      toinen.w->ohjain().click(toinen.button("Perunappi"));
      QCOMPARE(toinen.w->laskenta().Havainnot().size(), std::size_t{1});
      toinen.w->ohjain().click(toinen.button("Perunappi"));
      QVERIFY(toinen.w->laskenta().Havainnot().empty());
      QVERIFY(!toinenMalli->data(toinenMalli->index(1, 10), Qt::BackgroundRole).isValid());
    }
  }
};

QTEST_MAIN(TstHavainto)
#include "tst_havainto.moc"
