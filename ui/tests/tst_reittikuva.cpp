// The route plot window: opened from the menu without disturbing the main window, following
// every command of the sheet at once, drawing the marks at the table's positions, used by
// mouse and keyboard, and saving its images.
#include <QAbstractItemView>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QSettings>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <cmath>
#include <functional>

#include "nav/nav.h"
#include "plot/ikkunapaikka.h"
#include "plot/merkatori.h"
#include "plot/sijoittelu.h"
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
  // The plot opened at 900 × 600 without the focus, the route framed.
  Reittipohja* kehystetty() {
    Reittikuva* r = avaa();
    r->resize(900, 600);
    QCoreApplication::processEvents();
    r->pohja()->clearFocus();
    r->pohja()->sovita();
    return r->pohja();
  }
  static plot::Piste px(Reittikuva* r, int rivi) {
    return r->pohja()->kehys().kuvaan(r->pohja()->reitti().piste(rivi));
  }

 private slots:
  void initTestCase() {
    nav::SetDecimalSeparator(',');
    QVERIFY(dir.isValid());
    // The program's settings in this test's own folder.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath(QStringLiteral("asetukset"))));
    QSettings(QStringLiteral("ruvelo"), QStringLiteral("ruvelo")).clear();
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
    QVERIFY(QString::fromUtf8(f.readAll()).contains(QStringLiteral("Loksodromi")));

    valinta = dir.filePath(QStringLiteral("kuva.pdf"));
    r->tallennaKuva();
    QProcess pdf;
    pdf.start(QStringLiteral("pdftotext"), {valinta, QStringLiteral("-")});
    QVERIFY(pdf.waitForFinished());
    const QString teksti = QString::fromUtf8(pdf.readAllStandardOutput());
    QVERIFY2(teksti.contains(QStringLiteral("Loksodromi")), qPrintable(teksti));
    QVERIFY2(teksti.contains(QStringLiteral("N60°")), qPrintable(teksti));
    QVERIFY(teksti.contains(QStringLiteral(" M")));

    // A folder that is not there: the error box says so, nothing is left behind.
    valinta = dir.filePath(QStringLiteral("ei/ole/kuva.png"));
    r->tallennaKuva();
    const QStringList virheet = takeErrors();
    QCOMPARE(virheet.size(), 1);
    QVERIFY2(virheet[0].contains(QStringLiteral("ei/ole/kuva.png")), qPrintable(virheet[0]));
  }

  // The list a frame paints is what the window shows and every image holds: the window's
  // own painting and the PNG are the same pixels, with ink in every text's box; the SVG
  // writes every text at its box's baseline; the PDF's words lie in their boxes.
  void outputsShowTheList() {
    route();
    ik->w->komentaja().AjaHavainto({"2", "60", "01,0", "N", "024", "44,0", "E"});
    click("Lopetanappi");
    Reittipohja* p = kehystetty();
    Reittikuva* r = ik->w->reittikuva();
    const plot::Piirros d = p->piirros();
    const double lasku = QFontMetricsF(p->fontti()).descent();
    int rivinumeroita = 0;
    for (const plot::Teksti& t : d.tekstit) rivinumeroita += t.laji == plot::Laji::Rivi;
    QCOMPARE(rivinumeroita, 4);  // 0-3, every one

    const QImage ruutu = p->grab().toImage().convertToFormat(QImage::Format_RGB32);
    valinta = dir.filePath(QStringLiteral("lista.png"));
    r->setValitsin([this](QWidget*, const Tiedostokomennot::Kysely&) { return valinta; });
    r->tallennaKuva();
    const QImage png = QImage(valinta).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(png.size(), ruutu.size());
    QVERIFY(png == ruutu);
    for (const plot::Teksti& t : d.tekstit) {
      int mustetta = 0;
      for (int y = static_cast<int>(t.laatikko.y0); y < static_cast<int>(t.laatikko.y1); ++y)
        for (int x = static_cast<int>(t.laatikko.x0); x < static_cast<int>(t.laatikko.x1); ++x)
          mustetta += qGray(png.pixel(x, y)) < 170;
      QVERIFY2(mustetta > 3, qPrintable(QString::fromStdString(t.teksti)));
    }

    valinta = dir.filePath(QStringLiteral("lista.svg"));
    r->tallennaKuva();
    QFile f(valinta);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString svg = QString::fromUtf8(f.readAll());
    static const QRegularExpression kTeksti(QStringLiteral(
        "<text[^>]*\\sx=\"([-0-9.e]+)\"[^>]*\\sy=\"([-0-9.e]+)\"[^>]*>([^<]*)</text>"));
    QList<std::tuple<double, double, QString>> svgTekstit;
    for (auto m = kTeksti.globalMatch(svg); m.hasNext();) {
      const auto o = m.next();
      svgTekstit.append({o.captured(1).toDouble(), o.captured(2).toDouble(),
                         o.captured(3).replace(QStringLiteral("&apos;"), QStringLiteral("'"))});
    }
    for (const plot::Teksti& t : d.tekstit) {
      const QString teksti = QString::fromStdString(t.teksti);
      bool loytyi = false;
      for (const auto& [x, y, s] : svgTekstit) {
        loytyi = loytyi || (s == teksti && std::fabs(x - t.laatikko.x0) < 1 &&
                            std::fabs(y - (t.laatikko.y1 - lasku)) < 1);
      }
      QVERIFY2(loytyi, qPrintable(teksti));
    }

    valinta = dir.filePath(QStringLiteral("lista.pdf"));
    r->tallennaKuva();
    QProcess pdf;
    pdf.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), valinta, QStringLiteral("-")});
    QVERIFY(pdf.waitForFinished());
    const QString sanat = QString::fromUtf8(pdf.readAllStandardOutput());
    static const QRegularExpression kSana(
        QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" "
                       "yMax=\"([0-9.]+)\">([^<]*)</word>"));
    int tarkistettu = 0;
    for (const plot::Teksti& t : d.tekstit) {
      if (t.laji != plot::Laji::Rivi && t.laji != plot::Laji::Havainto) continue;
      bool loytyi = false;
      for (auto m = kSana.globalMatch(sanat); m.hasNext();) {
        const auto o = m.next();
        if (o.captured(5) != QString::fromStdString(t.teksti)) continue;
        const double cx = (o.captured(1).toDouble() + o.captured(3).toDouble()) / 2;
        const double cy = (o.captured(2).toDouble() + o.captured(4).toDouble()) / 2;
        loytyi = loytyi || (cx > t.laatikko.x0 && cx < t.laatikko.x1 && cy > t.laatikko.y0 &&
                            cy < t.laatikko.y1);
      }
      QVERIFY2(loytyi, qPrintable(QString::fromStdString(t.teksti) + u'\n' + sanat));
      ++tarkistettu;
    }
    QCOMPARE(tarkistettu, 5);  // four row numbers and the fix's label
  }

  // Hard routes in the window's own font: 300 dense legs, across the meridian 180°, fixes,
  // 17 legs the last one short, near the pole.
  // No text overlaps another or a mark, or leaves the image; the saved pictures are kept in
  // the folder RUVELO_REITTIKUVAT names, when it is set, to be looked at.
  void hardRoutesInTheWindowsFont() {
    // A fix two minutes north-east of row `rivi`'s position, from the table's texts.
    auto havainto = [this](int rivi) {
      std::vector<std::string> t{std::to_string(rivi)};
      for (int sarake : {10, 11}) {
        static const QRegularExpression kPaikka(QStringLiteral("([NSEW])(\\d+)°(\\d+),(\\d)'"));
        const auto o = kPaikka.match(ik->cell(sarake, rivi));
        int minuutit = o.captured(3).toInt() + 2, asteet = o.captured(2).toInt();
        if (minuutit >= 60) {
          minuutit -= 60;
          ++asteet;
        }
        t.push_back(QStringLiteral("%1")
                        .arg(asteet, sarake == 10 ? 2 : 3, 10, QLatin1Char('0'))
                        .toStdString());
        t.push_back(QStringLiteral("%1,%2")
                        .arg(minuutit, 2, 10, QLatin1Char('0'))
                        .arg(o.captured(4))
                        .toStdString());
        t.push_back(o.captured(1).toStdString());
      }
      return t;
    };
    const char* const kSuunnat[] = {"030", "090", "150", "090", "060", "120"};
    const std::function<void()> kReitit[] = {
        [&] {
          ik->acceptDeparture("60", "00,0", "020", "00,0");
          for (int i = 0; i < 300; ++i) leg("0020", "02,0", kSuunnat[i % 6]);
        },
        [&] {
          ik->acceptDeparture("10", "00,0", "179", "30,0");
          for (int i = 0; i < 10; ++i) leg("0600", "30,0", i < 6 ? "090" : "000");
        },
        [&] {
          ik->acceptDeparture("60", "05,0", "024", "50,0");
          for (int i = 0; i < 9; ++i) leg("0130", "12,0", i < 5 ? "100" : "060", "200", "1,0");
          click("Laskenappi");
          ik->w->komentaja().AjaHavainto(havainto(4));
          ik->w->komentaja().AjaHavainto(havainto(7));
        },
        [&] {
          ik->acceptDeparture("59", "50,0", "023", "00,0");
          for (int i = 0; i < 16; ++i) leg("0100", "08,0", i % 2 ? "080" : "050");
          leg("0015", "01,5", "090");
        },
        [&] {
          ik->acceptDeparture("84", "00,0", "010", "00,0");
          for (const char* ks : {"000", "000", "090", "090", "200"})
            leg("2000", "99,9", ks, "090", "1,0");
        },
    };
    const char* const kNimet[] = {"tihea", "meridiaani180", "havainnot", "seitsemantoista", "napa"};
    const QString kansio = qEnvironmentVariable("RUVELO_REITTIKUVAT");
    for (int i = 0; i < 5; ++i) {
      if (i > 0) {
        cleanup();
        init();
      }
      kReitit[i]();
      click("Laskenappi");
      click("Lopetanappi");
      Reittipohja* p = kehystetty();
      Reittikuva* r = ik->w->reittikuva();
      const plot::Piirros d = p->piirros();
      QVERIFY(d.paalinjaNakyy);
      const plot::Laatikko kuva{0, 0, double(p->width()), double(p->height())};
      std::vector<plot::Laatikko> merkit;
      auto ymparilla = [](plot::Piste q, double r) {
        return plot::Laatikko{q.x - r, q.y - r, q.x + r, q.y + r};
      };
      for (plot::Piste q : d.paikat) merkit.push_back(ymparilla(q, plot::kPaikkaSade));
      for (plot::Piste q : d.merkit) merkit.push_back(ymparilla(q, plot::kMerkkiSade));
      for (const plot::Nimio& h : d.havainnot) merkit.push_back(ymparilla(h.p, plot::kKehaSade));
      merkit.push_back(ymparilla(d.lahto, plot::kKehaSade));
      int numeroita = 0;
      for (std::size_t a = 0; a < d.tekstit.size(); ++a) {
        const plot::Teksti& t = d.tekstit[a];
        const QString nimi =
            QString::fromLatin1(kNimet[i]) + u' ' + QString::fromStdString(t.teksti);
        numeroita += t.laji == plot::Laji::Rivi;
        QVERIFY2(kuva.sisaltaa(t.laatikko), qPrintable(nimi));
        // The box is the text's width in the window's font.
        QVERIFY2(
            std::fabs(
                t.laatikko.leveys() -
                QFontMetricsF(p->fontti()).horizontalAdvance(QString::fromStdString(t.teksti)) -
                1) < 1e-6,
            qPrintable(nimi));
        for (std::size_t b = a + 1; b < d.tekstit.size(); ++b)
          QVERIFY2(!t.laatikko.leikkaa(d.tekstit[b].laatikko),
                   qPrintable(nimi + QStringLiteral(" / ") +
                              QString::fromStdString(d.tekstit[b].teksti)));
        for (const plot::Laatikko& m : merkit)
          QVERIFY2(!t.laatikko.leikkaa(m) || !m.leikkaa(d.piirtoalue), qPrintable(nimi));
      }
      QVERIFY(numeroita >= 2);
      valinta = dir.filePath(QStringLiteral("%1.png").arg(QString::fromLatin1(kNimet[i])));
      r->setValitsin([this](QWidget*, const Tiedostokomennot::Kysely&) { return valinta; });
      r->tallennaKuva();
      QVERIFY(QFile::exists(valinta));
      if (!kansio.isEmpty()) {
        const QString kohde = QDir(kansio).filePath(QFileInfo(valinta).fileName());
        QFile::remove(kohde);
        QVERIFY(QFile::copy(valinta, kohde));
      }
    }
  }

  // Zoomed far out the numbers are thinned, and the panel says so; framed again, not.
  void thePanelSaysWhenNumbersAreThinned() {
    route();
    Reittipohja* p = kehystetty();
    Reittikuva* r = ik->w->reittikuva();
    p->grab();
    QCoreApplication::processEvents();
    QVERIFY(!r->tiedot()->text().contains(QStringLiteral("harvennettu")));
    p->zoomaa(0.002);
    p->grab();
    QCoreApplication::processEvents();
    QVERIFY(!p->harvennus().empty());
    QVERIFY2(r->tiedot()->text().contains(QStringLiteral("Rivinumerot harvennettu")),
             qPrintable(r->tiedot()->text()));
    p->sovita();
    p->grab();
    QCoreApplication::processEvents();
    QVERIFY(p->harvennus().empty());
    QVERIFY(!r->tiedot()->text().contains(QStringLiteral("harvennettu")));
  }

  // The first opening places the window by the rule (beside the main window where the
  // screen has room); a place the navigator gave it is remembered on closing and used at
  // the next opening while it lies on a screen.
  void placedBesideAndRemembered() {
    QSettings asetukset(QStringLiteral("ruvelo"), QStringLiteral("ruvelo"));
    asetukset.remove(QLatin1String(kReittikuvanPaikka));
    ik->w->move(0, 0);
    QCoreApplication::processEvents();
    const QRect ruutu = ik->w->screen()->availableGeometry();
    const QRect paa = ik->w->frameGeometry();
    Reittikuva* r = avaa();
    const QSize pienin = r->minimumSizeHint().expandedTo(QSize(480, 360));
    const plot::Suorakaide odotettu =
        plot::IkkunanPaikka({ruutu.x(), ruutu.y(), ruutu.width(), ruutu.height()},
                            {paa.x(), paa.y(), paa.width(), paa.height()}, {0, 0, 900, 600},
                            {0, 0, pienin.width(), pienin.height()});
    QCOMPARE(r->pos(), QPoint(odotettu.x, odotettu.y));
    QCOMPARE(r->size(), QSize(odotettu.leveys, odotettu.korkeus));
    QVERIFY(ruutu.contains(QRect(r->pos(), r->size())));

    // The navigator moves it and closes it: remembered.
    r->move(ruutu.x() + 40, ruutu.y() + 30);
    r->resize(500, 400);
    r->close();
    asetukset.sync();
    QCOMPARE(asetukset.value(QLatin1String(kReittikuvanPaikka)).toRect(),
             QRect(ruutu.x() + 40, ruutu.y() + 30, 500, 400));

    // The next session opens it there.
    cleanup();
    init();
    r = avaa();
    QCOMPARE(r->pos(), QPoint(ruutu.x() + 40, ruutu.y() + 30));
    QCOMPARE(r->size(), QSize(500, 400));

    // A place on a screen no longer there is not used.
    r->close();
    asetukset.setValue(QLatin1String(kReittikuvanPaikka),
                       QRect(ruutu.right() + 500, ruutu.y() + 30, 500, 400));
    asetukset.sync();
    cleanup();
    init();
    ik->w->move(0, 0);
    QCoreApplication::processEvents();
    r = avaa();
    QVERIFY(ruutu.contains(QRect(r->pos(), r->size())));
  }
};

QTEST_MAIN(TstReittikuva)
#include "tst_reittikuva.moc"
