// The fix at the real window: the "Havaittu paikka…" command enabled once positions are
// calculated; a fix typed as the departure is, with the departure's checks and messages;
// the figures shown at once; the current carried into the main window's fields and used by
// the next leg; closing changing nothing; undo of the row taking its fix away; a fix saved
// and opened again.
#include <QAccessible>
#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>

#include "sheet/nauhuri.h"
#include "ui/havaintoikkuna.h"
#include "ui/tests/ikkunatesti.h"
#include "ui/tiedostokomennot.h"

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
  static void typeFix(QWidget* d, const char* latias, const char* latimin, const char* lonas,
                      const char* lonmin) {
    TypeFields(d, {{"Havlatias", latias},
                   {"Havlatimin", latimin},
                   {"Havlonas", lonas},
                   {"Havlonmin", lonmin}});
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
      QCOMPARE(names.size(), 10);
      QVERIFY(!in<QPushButton>(d, "Kaytavirtaa")->isEnabled());  // 0° N 0° E: far away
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

  // The fields are left as the departure's: the same corrections and the same messages.
  void departuresChecksAndErrors() {
    route(*ik);
    withWindow(*ik, [&](QWidget* d) {
      // Each field typed and left, in turn, and what it shows then (nullptr: not looked at).
      const struct {
        const char* field;
        const char* typed;
        const char* shown;
      } steps[] = {{"Havlatias", "95", "90"},
                   {"Havlatimin", "450", "00,0"},
                   {"Havlatias", "60", nullptr},
                   {"Havlatimin", "750", "59,9"},
                   {"Havlonas", "181", "180"}};
      for (const auto& s : steps) {
        TypeFields(d, {{s.field, s.typed}});
        if (s.shown) QCOMPARE(in<MaskEdit>(d, s.field)->maskText(), QString::fromLatin1(s.shown));
      }
      // A minutes field holding 5, a blank and the comma does not read.
      watch->expect([](QWidget*) {});  // none: the error box records instead
      TypeFields(d, {{"Havlonmin", "5"}});
      QCOMPARE(takeErrors(), QStringList({"'5 , ' is not a valid floating point value."}));
      QVERIFY(shown(d, "Arviopaikka").startsWith(QStringLiteral("Havaittua paikkaa ei voi lukea")));
      QVERIFY(!in<QPushButton>(d, "Kirjaahavainto")->isEnabled());
      QVERIFY(!in<QPushButton>(d, "Kaytavirtaa")->isEnabled());
      // A world away (60°59,9' N 180° E; a plain-double reckoning gives 4568,15 M at
      // 89,374°): the figures, no carrying of a current too strong for the field.
      TypeFields(d, {{"Havlonmin", "000"}});
      QCOMPARE(shown(d, "Havaintoero"),
               QStringLiteral("Havaittu paikka on 4568,2 M lasketusta paikasta suuntaan 89,4°."));
      QVERIFY(shown(d, "Havaintovirta").contains(QStringLiteral("enintään 9,9 kn")));
      QVERIFY(in<QPushButton>(d, "Kirjaahavainto")->isEnabled());
      QVERIFY(!in<QPushButton>(d, "Kaytavirtaa")->isEnabled());
      // At the estimate itself: no current, which can be carried (set 0, rate 0).
      typeFix(d, "60", "100", "025", "000");
      QCOMPARE(shown(d, "Havaintoero"),
               QStringLiteral("Havaittu paikka on sama kuin laskettu paikka."));
      QCOMPARE(shown(d, "Havaintovirta"), QStringLiteral("Virta: ei virtaa (nopeus 0,0 kn)."));
      QVERIFY(in<QPushButton>(d, "Kaytavirtaa")->isEnabled());
    });
    watch->expect(nullptr);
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

  // A fix is saved with the calculation and comes back on opening, bit for bit.
  void savedAndOpenedAgain() {
    route(*ik);
    withWindow(*ik, [&](QWidget* d) {
      typeFix(d, "60", "120", "025", "040");
      QTest::mouseClick(in<QPushButton>(d, "Kaytavirtaa"), Qt::LeftButton);
    });
    const QString path = dir.filePath(QStringLiteral("havainto.ruvelo"));
    ik->w->tiedostot().setValitsin([&](QWidget*, const Tiedostokomennot::Kysely&) { return path; });
    ik->w->findChild<QAction*>(QStringLiteral("Tallennalaskenta1"))->trigger();
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    QVERIFY(bytes.startsWith("RUVELO-laskenta 2\n"));
    QVERIFY(bytes.contains("\nHavaittuPaikka \"1\" \"60\" \"12,0\" \"\" \"025\" \"04,0\" \"\"\n"));

    Ikkuna toinen;
    QVERIFY(toinen.activate());
    toinen.w->tiedostot().setValitsin(
        [&](QWidget*, const Tiedostokomennot::Kysely&) { return path; });
    toinen.w->findChild<QAction*>(QStringLiteral("Avaalaskenta1"))->trigger();
    QCOMPARE(toinen.errors, QStringList());
    QVERIFY(toinen.w->laskenta().Havainnot() == ik->w->laskenta().Havainnot());
    QCOMPARE(toinen.mask("Virnoruutu")->maskText(), ik->mask("Virnoruutu")->maskText());
    QCOMPARE(toinen.mask("Virnoruutu")->maskText(), QStringLiteral("2,8"));
    QVERIFY(action(toinen)->isEnabled());
  }
};

QTEST_MAIN(TstHavainto)
#include "tst_havainto.moc"
