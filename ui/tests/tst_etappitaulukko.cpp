// The leg table of the main window: the widest texts each column shows in ordinary use fit
// inside their cells, drawn 2 pixels in from the left edge with a pixel to spare at the
// right; the column headings are the model's header texts, also for screen readers, and the
// row headers the rows' numbers; the current cell stays in sight wherever the keyboard or the
// wheel moves it, while rows added do not move the view; the model keeps the texts as the
// sheet's in-memory view does and announces a batch of changes once. Run at the default scale
// and again with QT_SCALE_FACTOR=2.
#include <QAccessible>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>
#include <memory>
#include <string>

#include "sheet/memory_view.h"
#include "ui/etappimalli.h"
#include "ui/etappitaulukko.h"
#include "ui/paalomake.h"

namespace {

// The column headings above the table, by the labels' names, columns 0 to 15.
const char* const kOtsikkoLabelit[16] = {
    "Label18", "Label19", "Label20", "Label21", "Label22", "Label23", "Label24", "Label25",
    "Label26", "Label27", "Label28", "Label29", "Label12", "Label1",  "Label11", "Label13"};

// Is the pixel part of the text rather than the cell's background?
bool Mustetta(QRgb p, QRgb tausta) {
  return qAbs(qRed(p) - qRed(tausta)) + qAbs(qGreen(p) - qGreen(tausta)) +
             qAbs(qBlue(p) - qBlue(tausta)) >
         60;
}

}  // namespace

class TestEtappitaulukko : public QObject {
  Q_OBJECT

  std::unique_ptr<Paalomake> w;
  Etappitaulukko* taulukko = nullptr;

 private slots:
  void init() {
    w = std::make_unique<Paalomake>();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    taulukko = w->findChild<Etappitaulukko*>(QStringLiteral("StringGrid1"));
    QVERIFY(taulukko);
  }
  void cleanup() { w.reset(); }

  // The widest texts of each column for legs typed within the fields' limits: times up to
  // 99 h 99 min, distances up to 99,9, courses 0-360, corrections down to -99, currents up
  // to 9,9 knots, positions with three-digit longitudes and rounded-up minutes, courses made
  // good of three digits, distances made good of four, speeds over ground of one-minute legs.
  void tekstitMahtuvatSoluihin_data() {
    QTest::addColumn<int>("sarake");
    QTest::addColumn<QString>("teksti");
    const struct {
      int sarake;
      const char* teksti;
    } tapaukset[] = {
        {0, "100,00"},      {0, "101,00"},      {0, "99,98"},       {1, "99,9"},
        {2, "360"},         {2, "359"},         {3, "-99"},         {4, "-99"},
        {5, "-99"},         {6, "360"},         {6, "208"},         {7, "360"},
        {8, "9,9"},         {9, "996,0"},       {10, "N89°59,9'"},  {10, "S89°60,0'"},
        {10, "N0°0,0'"},    {11, "W179°59,9'"}, {11, "W157°48,9'"}, {11, "E179°59,9'"},
        {11, "W179°60,0'"}, {12, "50"},         {12, "999"},        {13, "270,0°"},
        {13, "208,7°"},     {13, "360,0°"},     {13, "359,9°"},     {14, "1378,3"},
        {14, "9999,9"},     {15, "100,00"},     {15, "999,00"},     {15, "9,99E4"},
    };
    for (const auto& t : tapaukset)
      QTest::addRow("%d %s", t.sarake, t.teksti) << t.sarake << QString::fromUtf8(t.teksti);
  }

  void tekstitMahtuvatSoluihin() {
    QFETCH(int, sarake);
    QFETCH(QString, teksti);
    taulukko->malli()->asetaSolu(sarake, 0, teksti.toStdString());

    // By the font's measure: inset and text width leave at least one pixel of the cell.
    const int leveys = taulukko->columnWidth(sarake) - 1;  // the cell, without the grid line
    const QFontMetricsF fm(taulukko->font(), taulukko);
    const qreal teksti_leveys = qMax(fm.horizontalAdvance(teksti), fm.boundingRect(teksti).right());
    QVERIFY2(SolunPiirtaja::kSisennys + teksti_leveys <= leveys - 1,
             qPrintable(QStringLiteral("%1 + %2 > %3 - 1")
                            .arg(SolunPiirtaja::kSisennys)
                            .arg(teksti_leveys)
                            .arg(leveys)));

    // As drawn: the text's pixels start 2 pixels in and stop short of the cell's last pixel.
    const QImage kuva = taulukko->viewport()->grab().toImage();
    const qreal dpr = kuva.devicePixelRatio();
    const QRect solu = taulukko->visualRect(taulukko->malli()->index(0, sarake));
    QCOMPARE(solu.width(), leveys);
    const QRgb tausta = qRgb(214, 227, 243);
    int vasen = INT_MAX, oikea = -1;
    const int x0 = qRound(solu.left() * dpr), x1 = qRound((solu.right() + 1) * dpr);
    for (int y = qRound(solu.top() * dpr); y < qRound((solu.bottom() + 1) * dpr); ++y)
      for (int x = x0; x < x1; ++x)
        if (Mustetta(kuva.pixel(x, y), tausta)) {
          vasen = qMin(vasen, x - x0);
          oikea = qMax(oikea, x - x0);
        }
    QVERIFY2(oikea >= 0, "no text drawn");
    QVERIFY2(vasen >= qRound(SolunPiirtaja::kSisennys * dpr), qPrintable(QString::number(vasen)));
    QVERIFY2(oikea < qRound((leveys - 1) * dpr),
             qPrintable(QStringLiteral("ink up to %1 of %2").arg(oikea).arg(leveys * dpr)));
  }

  // The column headings are the model's header texts, and screen readers get them as the
  // table's column descriptions, while the header itself stays hidden.
  void sarakeotsikotOvatOtsikkoteksteja() {
    QVERIFY(!taulukko->horizontalHeader()->isVisible());
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(taulukko);
    QVERIFY(a);
    QCOMPARE(a->role(), QAccessible::Table);
    QAccessibleTableInterface* t = a->tableInterface();
    QVERIFY(t);
    QCOMPARE(t->columnCount(), 16);
    for (int c = 0; c < 16; ++c) {
      const QString otsikko =
          w->findChild<QLabel*>(QString::fromLatin1(kOtsikkoLabelit[c]))->text();
      QCOMPARE(taulukko->model()->headerData(c, Qt::Horizontal).toString(), otsikko);
      QCOMPARE(t->columnDescription(c), otsikko);
    }
  }

  // Rows are known by their number as the "N:o" column gives it, from 0, also to screen
  // readers.
  void rivinOtsikkoOnRivinNumero() {
    taulukko->malli()->asetaRivit(4);
    QAccessibleTableInterface* t =
        QAccessible::queryAccessibleInterface(taulukko)->tableInterface();
    QVERIFY(t);
    QCOMPARE(t->rowCount(), 4);
    for (int r = 0; r < 4; ++r) {
      QCOMPARE(taulukko->model()->headerData(r, Qt::Vertical).toString(), QString::number(r));
      QCOMPARE(t->rowDescription(r), QString::number(r));
    }
  }

  // With 21 rows, wherever the keys or the wheel move the current cell, it is in sight.
  void nykyinenSoluPysyyNakyvissa_data() {
    QTest::addColumn<QList<int>>("napit");  // keys (with modifiers), or 0 followed by wheel steps
    QTest::addColumn<int>("rivi");          // the current row after them; -1: only further down
    const int alas = Qt::Key_Down;
    QTest::newRow("Down x10") << QList<int>(10, alas) << 10;
    QTest::newRow("Down x10, PgDn") << (QList<int>(10, alas) << Qt::Key_PageDown) << -1;
    const int ctrlEnd = (Qt::ControlModifier | Qt::Key_End).toCombined();
    const int ctrlHome = (Qt::ControlModifier | Qt::Key_Home).toCombined();
    QTest::newRow("Ctrl+End") << QList<int>{ctrlEnd} << 20;
    QTest::newRow("Ctrl+End, Ctrl+Home") << QList<int>{ctrlEnd, ctrlHome} << 0;
    QTest::newRow("Shift+Down x15")
        << QList<int>(15, (Qt::ShiftModifier | Qt::Key_Down).toCombined()) << 15;
    QTest::newRow("wheel 12 steps down") << QList<int>{0, -12} << 12;
    QTest::newRow("wheel 30 steps down, 5 up") << QList<int>{0, -30, 0, 5} << 15;
  }

  void nykyinenSoluPysyyNakyvissa() {
    QFETCH(QList<int>, napit);
    QFETCH(int, rivi);
    taulukko->malli()->asetaRivit(21);
    taulukko->setFocus();
    taulukko->setCurrentIndex(taulukko->model()->index(0, 0));
    QCOMPARE(taulukko->verticalScrollBar()->value(), 0);
    for (int i = 0; i < napit.size(); ++i) {
      if (napit[i] == 0) {
        const int askeleet = napit[++i];
        for (int k = 0; k < qAbs(askeleet); ++k) {
          const QPoint p = taulukko->viewport()->rect().center();
          QWheelEvent rulla(p, taulukko->viewport()->mapToGlobal(p), QPoint(),
                            QPoint(0, askeleet > 0 ? 120 : -120), Qt::NoButton, Qt::NoModifier,
                            Qt::NoScrollPhase, false);
          QApplication::sendEvent(taulukko->viewport(), &rulla);
        }
      } else {
        QTest::keyClick(taulukko, Qt::Key(napit[i] & ~Qt::KeyboardModifierMask),
                        Qt::KeyboardModifiers(napit[i] & Qt::KeyboardModifierMask));
      }
    }
    const QModelIndex nykyinen = taulukko->currentIndex();
    QVERIFY(nykyinen.isValid());
    if (rivi >= 0)
      QCOMPARE(nykyinen.row(), rivi);
    else
      QVERIFY2(nykyinen.row() > 10, qPrintable(QString::number(nykyinen.row())));
    const QRect solu = taulukko->visualRect(nykyinen);
    QVERIFY2(taulukko->viewport()->rect().contains(solu),
             qPrintable(QStringLiteral("row %1 at y %2..%3, the view shows 0..%4")
                            .arg(nykyinen.row())
                            .arg(solu.top())
                            .arg(solu.bottom())
                            .arg(taulukko->viewport()->height())));
  }

  // Rows added at the end do not move the view, wherever the current cell is.
  void rivienLisaysEiVieritaNakymaa_data() {
    QTest::addColumn<int>("nykyinen");
    QTest::newRow("current cell at the top") << 0;
    QTest::newRow("current cell in the last row") << 20;
  }

  void rivienLisaysEiVieritaNakymaa() {
    QFETCH(int, nykyinen);
    taulukko->malli()->asetaRivit(21);
    taulukko->setFocus();
    taulukko->setCurrentIndex(taulukko->model()->index(nykyinen, 0));
    taulukko->scrollTo(taulukko->model()->index(nykyinen, 0));
    const int ennen = taulukko->verticalScrollBar()->value();
    for (int rivit = 22; rivit <= 40; ++rivit) {
      taulukko->malli()->asetaRivit(rivit);
      taulukko->malli()->asetaSolu(12, rivit - 1, std::to_string(rivit - 1));
      QApplication::processEvents();
    }
    QCOMPARE(taulukko->verticalScrollBar()->value(), ennen);
    QCOMPARE(taulukko->currentIndex().row(), nykyinen);
  }

  // The model against the sheet's in-memory view: random row counts, cell writes inside and
  // outside the columns and rows, texts of many lengths (rewrites move rows about in the
  // store and reclaim the space), in and out of batches.
  void malliPitaaTekstitKuinMuistinakyma() {
    EtappiMalli m(QStringList{});
    sheet::MemoryView v;
    const std::string pitka(300, 'x');  // longer than one length byte can tell
    const std::string tekstit[] = {"", "0", "12,5", "N60°10,0'", "W179°59,9'", "1378,3", pitka};
    QRandomGenerator g(20261216);
    int syvyys = 0;
    for (int i = 0; i < 20000; ++i) {
      const int op = g.bounded(100);
      if (op < 3) {
        const int n = g.bounded(-1, 60);
        m.asetaRivit(n);
        v.setRowCount(n);
      } else if (op < 5) {
        m.beginBatch();
        ++syvyys;
      } else if (op < 7 && syvyys > 0) {
        m.endBatch();
        --syvyys;
      } else {
        const int c = g.bounded(-1, 17), r = g.bounded(-1, v.rowCount() + 1);
        const std::string& t = tekstit[g.bounded(int(std::size(tekstit)))];
        m.asetaSolu(c, r, t);
        v.setCell(c, r, t);
      }
      if (i % 97 == 0 || op < 7) {
        QCOMPARE(m.rivit(), v.rowCount());
        QCOMPARE(m.rowCount(), v.rowCount());
        for (int r = 0; r < v.rowCount(); ++r)
          for (int c = 0; c < 16; ++c) {
            QCOMPARE(m.solu(c, r), v.cell(c, r));
            QCOMPARE(m.data(m.index(r, c)).toString(), QString::fromStdString(v.cell(c, r)));
          }
      }
    }
    while (syvyys-- > 0) m.endBatch();
    std::size_t tavut = 0;
    for (int r = 0; r < v.rowCount(); ++r)
      for (int c = 0; c < 16; ++c) tavut += v.cell(c, r).size();
    QCOMPARE(m.tekstienTavut(), tavut);
  }

  // A batch is announced once, over every cell it changed, when it ends; writing the same
  // texts again announces nothing; a row count change inside a batch announces the cells
  // changed before it at once.
  void eraIlmoitetaanKerran() {
    EtappiMalli m(QStringList{});
    m.asetaRivit(101);
    QSignalSpy muutokset(&m, &EtappiMalli::dataChanged);
    auto laske = [&m] {
      m.beginBatch();
      for (int r = 1; r <= 100; ++r)
        for (int c = 10; c < 16; ++c) m.asetaSolu(c, r, std::to_string(r * c));
      m.endBatch();
    };
    laske();
    QCOMPARE(muutokset.count(), 1);
    QCOMPARE(muutokset.at(0).at(0).value<QModelIndex>(), m.index(1, 10));
    QCOMPARE(muutokset.at(0).at(1).value<QModelIndex>(), m.index(100, 15));
    QCOMPARE(m.solu(15, 100), std::string("1500"));
    laske();
    QCOMPARE(muutokset.count(), 1);

    QSignalSpy lisatyt(&m, &EtappiMalli::rowsInserted);
    m.beginBatch();
    m.asetaSolu(0, 5, "x");
    m.asetaRivit(102);
    QCOMPARE(muutokset.count(), 2);
    QCOMPARE(lisatyt.count(), 1);
    m.asetaSolu(0, 101, "y");
    m.endBatch();
    QCOMPARE(muutokset.count(), 3);
    QCOMPARE(m.solu(0, 5), std::string("x"));
    QCOMPARE(m.solu(0, 101), std::string("y"));
  }
};

QTEST_MAIN(TestEtappitaulukko)
#include "tst_etappitaulukko.moc"
