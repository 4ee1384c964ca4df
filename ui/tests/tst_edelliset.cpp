// "Avaa edellinen laskenta…": the previous calculations listed newest first with their time,
// departure and legs, every control named for a screen reader; arrows and Enter open the
// one chosen, Esc opens nothing; the menu item is off while there is none.
#include <QAction>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <vector>

#include "journal/edelliset.h"
#include "nav/nav.h"
#include "sheet/komentaja.h"
#include "sheet/tallenne.h"
#include "sheet/taulukko.h"
#include "sheet/testing/satunnainen.h"
#include "ui/edellisetikkuna.h"
#include "ui/paivakirjanpito.h"
#include "ui/tests/ikkunatesti.h"

namespace {

// A closed calculation as the list should show it, and the table it opens to.
struct Suljettu {
  // Latitude and longitude texts of row 0 joined by one space, the same form the list shows after
  // "lähtö ".
  QString lahto;
  // The table's row count less one, since row 0 is the departure: 4 rows are 3 legs.
  int etappeja = 0;
  QStringList taulukko;  // every row's position
};

// Only the two position columns are taken, so equal lists mean equal row counts and positions and
// tell nothing of the other columns. A view without rows gives an empty list.
QStringList Paikat(const sheet::View& v) {
  QStringList p;
  for (int r = 0; r < v.rowCount(); ++r) {
    p << QString::fromStdString(v.cell(sheet::kLati, r) + " " + v.cell(sheet::kLongi, r));
  }
  return p;
}

}  // namespace

// initTestCase() plays three sessions and writes each into one temporary folder as a closed
// calculation. The first two tests open a window on that folder, drive the real menu item and
// dialog, and compare the table with the positions remembered in `suljetut`. The test without
// calculations uses a folder of its own, and the line text test needs no window.
class TstEdelliset : public QObject {
  Q_OBJECT

  QTemporaryDir tmp;
  std::vector<Suljettu> suljetut;  // in the order they were closed

  QString kansio() const { return tmp.filePath(QStringLiteral("ruvelo")); }

  // The list dialog opened from the menu, handed to `f` while it is up.
  static void Listalla(Ikkuna& ik, ModalWatch& watch, const std::function<void(QWidget*)>& f) {
    // Set by the watch's timer from whichever event loop is turning, so the wait below works
    // whether trigger() blocks until the dialog closes or returns at once. It is set before `f`
    // runs: a check failing in `f` leaves only the lambda and is not mistaken for a dialog that
    // never came.
    bool nahty = false;
    watch.expect([&](QWidget* modal) {
      nahty = true;
      f(modal);
    });
    ik.get<QAction>("Avaaedellinen1")->trigger();
    QTRY_VERIFY(nahty);
  }

 private slots:
  void initTestCase() {
    nav::SetDecimalSeparator(',');
    // Fixed seeds repeat the same sessions on every run; their number is the count the list is
    // checked for.
    for (unsigned siemen : {3u, 5u, 8u}) {
      sheet::testing::Nauhoitettu w;
      sheet::testing::Satunnainen(siemen).Istunto(w, 60);
      // Row 0 is read just below and the leg count must be at least 1; a failure here keeps the
      // tests from running at all.
      QVERIFY2(w.v.rowCount() > 1, "the session has a departure and a leg");
      suljetut.push_back(
          {QString::fromStdString(w.v.cell(sheet::kLati, 0) + " " + w.v.cell(sheet::kLongi, 0)),
           w.v.rowCount() - 1, Paikat(w.v)});
      journal::KirjoitaEdellinen(kansio().toStdString(), sheet::KirjoitaTallenne(w.n.Tallenna()));
    }
  }

  void listaUusinEnsinJaEnterAvaaValitun() {
    Ikkuna ik;
    ModalWatch watch;
    new Paivakirjanpito(*ik.w, kansio().toStdString());
    QTRY_VERIFY(ik.get<QAction>("Avaaedellinen1")->isEnabled());
    QCOMPARE(ik.get<QAction>("Avaaedellinen1")->text(),
             QStringLiteral("Avaa &edellinen laskenta…"));
    Listalla(ik, watch, [&](QWidget* d) {
      QCOMPARE(d->windowTitle(), QStringLiteral("Avaa edellinen laskenta"));
      auto* lista = d->findChild<QListWidget*>(QStringLiteral("Edellisetlista"));
      QVERIFY(lista);
      QCOMPARE(lista->count(), 3);
      for (int i = 0; i < 3; ++i) {
        const Suljettu& s = suljetut[suljetut.size() - 1 - static_cast<std::size_t>(i)];
        const QString t = lista->item(i)->text();
        QVERIFY2(t.contains(QStringLiteral("lähtö ") + s.lahto), qPrintable(t));
        // Without the final "a" the pattern fits both "1 etappi" and "3 etappia".
        QVERIFY2(t.contains(QStringLiteral("%1 etappi").arg(s.etappeja)), qPrintable(t));
        QVERIFY2(t.contains(QStringLiteral(" klo ")), qPrintable(t));
      }
      for (QWidget* c : d->findChildren<QWidget*>()) {
        // A scroll area's direct children, such as its viewport, are parts of a control that
        // carries the name itself. Every widget found under the dialog has a parent, so the
        // pointer needs no check.
        if (c->focusPolicy() != Qt::NoFocus && c->isVisible() &&
            !c->parentWidget()->inherits("QAbstractScrollArea"))
          QVERIFY2(!c->accessibleName().isEmpty(), qPrintable(c->objectName()));
      }
      QVERIFY(QTest::qWaitForWindowActive(d));
      QTRY_COMPARE(QApplication::focusWidget(), lista);
      // One step down from the newest line picks the middle calculation, suljetut[1], so opening
      // the first line regardless of the choice would fail the comparison below.
      QTest::keyClick(lista, Qt::Key_Down);
      QTest::keyClick(lista, Qt::Key_Return);
    });
    QTRY_COMPARE(Paikat(ik.w->laskenta().view()), suljetut[1].taulukko);
    QCOMPARE(watch.unexpected(), QStringList());
    // Checked apart from the watch, because the recorded error boxes open no modal window for it
    // to see.
    QCOMPARE(ik.errors, QStringList());
    // A clean end: the next window finds nothing interrupted.
    ik.w->close();
  }

  void escEiAvaaMitaan() {
    Ikkuna ik;
    ModalWatch watch;
    new Paivakirjanpito(*ik.w, kansio().toStdString());
    QTRY_VERIFY(ik.get<QAction>("Avaaedellinen1")->isEnabled());
    const QStringList ennen = Paikat(ik.w->laskenta().view());
    bool suljettu = false;
    Listalla(ik, watch, [&](QWidget* d) {
      auto* lista = d->findChild<QListWidget*>(QStringLiteral("Edellisetlista"));
      QVERIFY(QTest::qWaitForWindowActive(d));
      // Moves the choice first, so that Esc has a changed selection to discard.
      QTest::keyClick(lista, Qt::Key_Down);
      QTest::keyClick(lista, Qt::Key_Escape);
      // Read here, while the dialog is still at hand, and checked after the menu action is over.
      suljettu = !d->isVisible();
    });
    QVERIFY(suljettu);
    QCOMPARE(Paikat(ik.w->laskenta().view()), ennen);
    // An unchanged table is not enough: the recorder must hold no event either.
    QCOMPARE(ik.w->komentaja().nauhuri().tapahtumat().size(), std::size_t{0});
    QCOMPARE(watch.unexpected(), QStringList());
  }

  void ilmanEdellisiaPoisPaalta() {
    QTemporaryDir tyhja;
    Ikkuna ik;
    auto* pk = new Paivakirjanpito(*ik.w, tyhja.filePath(QStringLiteral("ruvelo")).toStdString());
    // An item staying off cannot be waited for, so the event loop gets 50 ms in which a late
    // enabling would show.
    QTest::qWait(50);
    QVERIFY(pk);
    QVERIFY(!ik.get<QAction>("Avaaedellinen1")->isEnabled());
  }

  // The line's text for each kind of calculation.
  void rivinTeksti() {
    using R = EdellisetIkkuna::Rivi;
    // The legs cover the plural and the singular ending. The last two cases differ only in the
    // fifth field: a text there gives "ei avaudu", and the text itself is not shown.
    const struct {
      R rivi;
      const char* teksti;
    } tapaukset[] = {
        {{"p", "06.12.2026 klo 09.05", "N59°55,0' E24°20,0'", 3, {}},
         "06.12.2026 klo 09.05 – lähtö N59°55,0' E24°20,0', 3 etappia"},
        {{"p", "06.12.2026 klo 09.05", "S01°00,0' W179°59,9'", 1, {}},
         "06.12.2026 klo 09.05 – lähtö S01°00,0' W179°59,9', 1 etappi"},
        {{"p", "06.12.2026 klo 09.05", "", 0, {}}, "06.12.2026 klo 09.05 – ei lähtöpaikkaa"},
        {{"p", "06.12.2026 klo 09.05", "", 0, "rivi 2: ..."}, "06.12.2026 klo 09.05 – ei avaudu"},
    };
    for (const auto& t : tapaukset)
      QCOMPARE(EdellisetIkkuna::Teksti(t.rivi), QString::fromUtf8(t.teksti));
  }
};

QTEST_MAIN(TstEdelliset)
#include "tst_edelliset.moc"
