// The route plot window: opened from the menu without disturbing the main window, following
// every command of the sheet at once, drawing the marks at the table's positions, used by
// mouse and keyboard, and saving its images.
#include <QAbstractItemView>
#include <QAction>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <cmath>

#include "nav/nav.h"
#include "plot/merkatori.h"
#include "ui/reittikuva.h"
#include "ui/tests/ikkunatesti.h"
#include "ui/tiedostokomennot.h"

class TstReittikuva : public QObject {
  Q_OBJECT

  std::unique_ptr<ModalWatch> watch;
  std::unique_ptr<Ikkuna> ik;
  QTemporaryDir dir;
  QString valinta;  // what the file chooser answers

  QStringList takeErrors() { return std::exchange(ik->errors, {}); }
  QStringList takeTrace() { return std::exchange(ik->trace, {}); }
  QAction* action(const char* name) const {
    return ik->w->findChild<QAction*>(QString::fromLatin1(name));
  }
  Reittikuva* avaa() {
    action("Reittikuva1")->trigger();
    return ik->w->reittikuva();
  }
  void leg(const char* aika, const char* matka, const char* ks, const char* vs = "000",
           const char* vn = "00,0") {
    ik->setFields({{"Aikaruutu", aika},
                   {"Matkaruutu", matka},
                   {"Kompassiruutu", ks},
                   {"Virsuruutu", vs},
                   {"Virnoruutu", vn}});
    // The exit checks keep the values the accept button reads.
    sheet::Laskenta& l = ik->w->laskenta();
    l.AikaruutuExit();
    l.MatkaruutuExit();
    l.KompassiruutuExit();
    l.VirsuruutuExit();
    l.VirnoruutuExit();
    ik->acceptLeg();
  }
  void click(const char* button) { ik->w->ohjain().click(ik->button(button)); }
  // A route due east, then north-east with a current.
  void route() {
    ik->acceptDeparture("60", "00,0", "024", "00,0");
    leg("0200", "12,0", "090");
    leg("0100", "08,0", "090", "180", "3,0");
    leg("0130", "09,0", "045");
    click("Laskenappi");
  }
  static plot::Piste px(Reittikuva* r, int rivi) {
    return r->pohja()->kehys().kuvaan(r->pohja()->reitti().piste(rivi));
  }

 private slots:
  void initTestCase() {
    nav::SetDecimalSeparator(',');
    QVERIFY(dir.isValid());
  }

  void init() {
    QVERIFY(AvaaIkkuna(watch, ik));
    valinta.clear();
  }

  void cleanup() { SuljeIkkuna(watch, ik); }

  // Ctrl+R from a field opens the plot: the focus stays in the field, no exit or enter
  // handler runs, the main window keeps its size.
  void opensWithoutMovingTheFocus() {
    ik->mask("Matkaruutu")->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(ik->focusName(), QStringLiteral("Matkaruutu"));
    takeTrace();
    const QSize koko = ik->w->size();
    QCOMPARE(action("Reittikuva1")->shortcut(), QKeySequence(QStringLiteral("Ctrl+R")));
    Ikkuna::key(Qt::Key_R, Qt::ControlModifier);
    Reittikuva* r = ik->w->reittikuva();
    QVERIFY(r);
    QVERIFY(r->isVisible());
    QVERIFY(r->isWindow());
    QCOMPARE(r->windowTitle(), QStringLiteral("Reittikuva"));
    QCOMPARE(ik->focusName(), QStringLiteral("Matkaruutu"));
    QCOMPARE(ik->w->focusWidget(), static_cast<QWidget*>(ik->mask("Matkaruutu")));
    QCOMPARE(takeTrace(), QStringList({"Reittikuva1Click"}));
    QCOMPARE(ik->w->size(), koko);
    QVERIFY(!r->pohja()->accessibleName().isEmpty());
    // Closing changes nothing; reopening shows the present state.
    r->close();
    route();
    QCOMPARE(avaa(), r);
    QCOMPARE(r->pohja()->reitti().etapit().size(), std::size_t{3});
  }

  // Every command shows in the plot before the next event runs.
  void followsEveryCommand() {
    Reittikuva* r = avaa();
    Reittipohja* p = r->pohja();
    QVERIFY(!p->reitti().lahtoOn());
    ik->acceptDeparture("60", "00,0", "024", "00,0");
    QVERIFY(p->reitti().lahtoOn());
    QCOMPARE(p->reitti().lahto().y, plot::MercatorY(60));
    leg("0200", "12,0", "090");
    QCOMPARE(p->reitti().hyvaksytyt(), 1);
    QCOMPARE(p->reitti().etapit().size(), std::size_t{0});
    leg("0100", "08,0", "090", "180", "3,0");
    click("Laskenappi");
    QCOMPARE(p->reitti().etapit().size(), std::size_t{2});
    const sheet::Laskenta& l = ik->w->laskenta();
    for (int i = 1; i <= 2; ++i) {
      QCOMPARE(p->reitti().piste(i).y, plot::MercatorY(l.PisteLati(i)));
      QCOMPARE(p->reitti().piste(i).x, double{l.PisteLongi(i)} * 60);
    }
    QVERIFY(r->tiedot()->text().contains(QStringLiteral("Etappeja: 2")));
    QVERIFY(p->accessibleDescription().contains(QStringLiteral("2 laskettua etappia")));
    click("Lopetanappi");
    QVERIFY(p->reitti().valmis());
    const QString tila = ik->get<QLabel>("StatusBar1Panel0")->text();
    QVERIFY(tila.contains(QString::fromStdString(p->reitti().paaTeksti())));
    QVERIFY(r->tiedot()->text().contains(QStringLiteral("Tarkka loksodromi")));
    click("Perunappi");
    QVERIFY(!p->reitti().valmis());
    QCOMPARE(p->reitti().etapit().size(), std::size_t{1});

    // Saved, undone to the departure, opened again: the route comes back, framed.
    ik->w->tiedostot().setValitsin(
        [this](QWidget*, const Tiedostokomennot::Kysely&) { return valinta; });
    click("Laskenappi");
    valinta = dir.filePath(QStringLiteral("reitti.ruvelo"));
    action("Tallennalaskenta1")->trigger();
    click("Perunappi");
    QCOMPARE(p->reitti().etapit().size(), std::size_t{0});
    p->zoomaa(1000);
    action("Avaalaskenta1")->trigger();
    QCOMPARE(p->reitti().etapit().size(), std::size_t{1});
    const plot::Piste a = px(r, 0), b = px(r, 1);
    for (plot::Piste q : {a, b}) {
      QVERIFY(q.x > 0 && q.x < p->width() && q.y > 0 && q.y < p->height());
    }
  }

  // The widget's own painting, grabbed: the fix symbol at the departure's pixel, the
  // triangles at the table's positions, the dead-reckoning dot at the mark.
  void marksAtTheProjectedPixels() {
    route();
    Reittikuva* r = avaa();
    // A fix for row 2, entered with the plot open: it follows at once.
    QVERIFY(r->pohja()->reitti().havainnot().empty());
    ik->w->komentaja().AjaHavainto({"2", "60", "01,0", "N", "024", "44,0", "E"});
    QCOMPARE(r->pohja()->reitti().havainnot().size(), std::size_t{1});
    r->resize(900, 600);
    QCoreApplication::processEvents();
    r->pohja()->sovita();
    const QImage kuva = r->pohja()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(kuva.size(), r->pohja()->size());
    auto tumma = [&](double x, double y) {
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const QPoint q(static_cast<int>(std::lround(x)) + dx,
                         static_cast<int>(std::lround(y)) + dy);
          if (kuva.rect().contains(q) && qGray(kuva.pixel(q)) < 150) return true;
        }
      return false;
    };
    auto paperia = [&](double x, double y) {
      const QPoint q(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)));
      return qGray(kuva.pixel(q)) > 160;  // paper, or at most a graticule line
    };
    const plot::Piste l = px(r, 0);
    QVERIFY(tumma(l.x, l.y - 6) && tumma(l.x, l.y + 6) && tumma(l.x - 6, l.y) && tumma(l.x, l.y));
    QVERIFY(paperia(l.x, l.y - 10) && paperia(l.x, l.y + 10));
    for (int i = 1; i <= 3; ++i) {
      const plot::Piste e = px(r, i);
      // The triangle's corners.
      QVERIFY2(tumma(e.x, e.y - 6) && tumma(e.x - 5.2, e.y + 3) && tumma(e.x + 5.2, e.y + 3),
               qPrintable(QStringLiteral("row %1").arg(i)));
      QVERIFY(paperia(e.x, e.y + 9));
    }
    // The fix symbol (a circle with a dot) at the projected fix, and its tooltip.
    const plot::Havaintopiste& h = r->pohja()->reitti().havainnot()[0];
    const plot::Piste f = r->pohja()->kehys().kuvaan(h.paikka);
    QVERIFY(tumma(f.x, f.y - 6) && tumma(f.x, f.y + 6) && tumma(f.x - 6, f.y) && tumma(f.x, f.y));
    QVERIFY(paperia(f.x - 3, f.y - 3));
    QCOMPARE(r->pohja()->vihje(QPointF(f.x + 1, f.y)),
             QStringLiteral("Havainto, rivi 2\n") +
                 QString::fromStdString(nav::PaikkaTeksti("N", h.lati) + "  " +
                                        nav::PaikkaTeksti("E", h.longi)));
    // Leg 2 has a current setting south: its mark lies north of its position.
    const plot::Etappi& e2 = r->pohja()->reitti().etapit()[1];
    QVERIFY(e2.liput & plot::kVirta);
    const plot::Piste dr = r->pohja()->kehys().kuvaan(e2.dr);
    QCOMPARE(ik->cell(9, 2), QStringLiteral("3,0"));
    QVERIFY(dr.y < px(r, 2).y - 10);
    const QColor c =
        kuva.pixelColor(static_cast<int>(std::lround(dr.x)), static_cast<int>(std::lround(dr.y)));
    QVERIFY2(c.blue() > c.red() + 60, qPrintable(c.name()));
  }

  void mouseAndKeyboard() {
    route();
    Reittikuva* r = avaa();
    Reittipohja* p = r->pohja();
    r->resize(900, 600);
    QCoreApplication::processEvents();
    p->sovita();
    const double s0 = p->kehys().skaala();
    p->setFocus();
    QTest::keyClick(p, Qt::Key_Plus);
    QCOMPARE(p->kehys().skaala(), s0 * 1.25);
    QTest::keyClick(p, Qt::Key_Minus);
    QCOMPARE(p->kehys().skaala(), s0);
    const plot::Piste c0 = p->kehys().keskus();
    QTest::keyClick(p, Qt::Key_Right);
    QVERIFY(p->kehys().keskus().x > c0.x);
    QTest::keyClick(p, Qt::Key_Up);
    QVERIFY(p->kehys().keskus().y > c0.y);
    QTest::keyClick(p, Qt::Key_Home);
    QCOMPARE(p->kehys().keskus().x, c0.x);
    QCOMPARE(p->kehys().skaala(), s0);

    // The wheel zooms about the cursor.
    const plot::Piste l = px(r, 0);
    const QPointF kohta(l.x, l.y);
    QWheelEvent w(kohta, p->mapToGlobal(kohta), QPoint(), QPoint(0, 240), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(p, &w);
    QCOMPARE(p->kehys().skaala(), s0 * 1.25 * 1.25);
    QVERIFY(std::fabs(px(r, 0).x - l.x) < 1e-6 && std::fabs(px(r, 0).y - l.y) < 1e-6);
    // Dragging pans.
    p->sovita();
    const plot::Piste ennen = px(r, 1);
    QTest::mousePress(p, Qt::LeftButton, {}, QPoint(100, 100));
    QTest::mouseMove(p, QPoint(130, 120));
    QTest::mouseMove(p, QPoint(160, 140));
    QTest::mouseRelease(p, Qt::LeftButton, {}, QPoint(160, 140));
    QVERIFY(std::fabs(px(r, 1).x - ennen.x - 60) < 1e-6);
    QVERIFY(std::fabs(px(r, 1).y - ennen.y - 40) < 1e-6);
    p->sovita();

    // Hovering a position names its row and the table's texts.
    const plot::Piste q2 = px(r, 2);
    const QString vihje = p->vihje(QPointF(q2.x + 2, q2.y + 1));
    QVERIFY(vihje.startsWith(QStringLiteral("Rivi 2")));
    QVERIFY(vihje.contains(ik->cell(10, 2)) && vihje.contains(ik->cell(11, 2)));
    QVERIFY(p->vihje(QPointF(2, 2)).isEmpty());

    // A click selects the row in the table; the table's row highlights the leg.
    auto* taulukko = ik->get<QAbstractItemView>("StringGrid1");
    QTest::mouseClick(p, Qt::LeftButton, {},
                      QPoint(static_cast<int>(q2.x), static_cast<int>(q2.y)));
    QCOMPARE(taulukko->currentIndex().row(), 2);
    QCOMPARE(p->korostettu(), 2);
    taulukko->setCurrentIndex(taulukko->model()->index(3, 4));
    QCOMPARE(p->korostettu(), 3);
    QVERIFY(!p->piirros().korostus.empty());
  }

  void savesImages() {
    route();
    click("Lopetanappi");
    Reittikuva* r = avaa();
    r->resize(900, 600);
    QCoreApplication::processEvents();
    r->pohja()->sovita();
    r->setValitsin([this](QWidget*, const Tiedostokomennot::Kysely& k) {
      [&] { QVERIFY(k.suodatin.contains(QStringLiteral("*.svg"))); }();
      return valinta;
    });
    valinta = dir.filePath(QStringLiteral("kuva.png"));
    r->tallennaKuva();
    QImage png(valinta);
    QCOMPARE(png.size(), r->pohja()->size());

    valinta = dir.filePath(QStringLiteral("kuva.svg"));
    r->tallennaKuva();
    QCOMPARE(QProcess::execute(QStringLiteral("xmllint"), {QStringLiteral("--noout"), valinta}), 0);
    QSvgRenderer svg(valinta);
    QVERIFY(svg.isValid());
    QFile f(valinta);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(QString::fromUtf8(f.readAll()).contains(QStringLiteral("Pääsuunta")));

    valinta = dir.filePath(QStringLiteral("kuva.pdf"));
    r->tallennaKuva();
    QProcess pdf;
    pdf.start(QStringLiteral("pdftotext"), {valinta, QStringLiteral("-")});
    QVERIFY(pdf.waitForFinished());
    const QString teksti = QString::fromUtf8(pdf.readAllStandardOutput());
    QVERIFY2(teksti.contains(QStringLiteral("Pääsuunta")), qPrintable(teksti));
    QVERIFY2(teksti.contains(QStringLiteral("N60°")), qPrintable(teksti));
    QVERIFY(teksti.contains(QStringLiteral(" M")));

    // A folder that is not there: the error box says so, nothing is left behind.
    valinta = dir.filePath(QStringLiteral("ei/ole/kuva.png"));
    r->tallennaKuva();
    const QStringList virheet = takeErrors();
    QCOMPARE(virheet.size(), 1);
    QVERIFY2(virheet[0].contains(QStringLiteral("ei/ole/kuva.png")), qPrintable(virheet[0]));
  }
};

QTEST_MAIN(TstReittikuva)
#include "tst_reittikuva.moc"
