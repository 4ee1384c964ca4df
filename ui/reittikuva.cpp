/*
 * Draws the route plot and runs the window around it. PiirraReittikuva paints a finished
 * plot::Piirros, already in pixels, on whatever painter it gets, so the screen and the SVG, PDF
 * and PNG files share one drawing path. Reittipohja holds the route, the frame that maps it to
 * pixels and the live data; a change in the sheet only marks the route old, and reitti() reads it
 * again when it is next needed. Reittikuva adds the text panel and buttons, and ties the plot to
 * the table, the command runner and the instruments. Code that uses reitti_ directly relies on
 * reitti() having been called first.
 */
#include "ui/reittikuva.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QImage>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineF>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSvgGenerator>
#include <QToolTip>
#include <QVBoxLayout>
#include <QVector>
#include <QWheelEvent>
#include <cmath>

#include "lahteet/asetukset.h"
#include "nav/nav.h"
#include "plot/ikkunapaikka.h"
#include "plot/sijoittelu.h"
#include "print/pdfkirjoitin.h"
#include "sheet/komentaja.h"
#include "sheet/sheet.h"
#include "sheet/tiedosto.h"
#include "ui/dispatcher.h"
#include "ui/etappimalli.h"
#include "ui/instrumenttiohjain.h"
#include "ui/saavutettavuus.h"

namespace {

// Steps multiply: three notches give 1.25 * 1.25 * 1.25 = 1.95, nearly double, and zooming out
// divides by the same step, so one press each way cancels out.
constexpr double kAskel = 1.25;  // one wheel notch or key press of zoom

QPointF P(plot::Piste p) {
  return {p.x, p.y};
}

QString Q(const std::string& s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// Chart colours.
const QColor kPaperi(250, 248, 240);
const QColor kRuudukko(170, 180, 190);
const QColor kNimike(70, 80, 90);
const QColor kVesi(30, 90, 200);
const QColor kVirta(0, 140, 70);
const QColor kMaa(20, 20, 20);
const QColor kPaa(200, 30, 30);
// The fourth number is the opacity, 170 of 255, so the graticule drawn before it shows through.
const QColor kKorostus(255, 160, 0, 170);
// The instruments' own: the live reckoning and the satellite track.
const QColor kElava(170, 0, 150);
const QColor kSatelliitti(215, 105, 0);

// The two strokes of an arrowhead at b, for a vector from a.
void Nuoli(QVector<QLineF>& viivat, QPointF a, QPointF b) {
  // Worked example: from (0,0) to (10,0) the unit vector is (1,0), and the strokes run from the
  // tip (10,0) back to (3,-3) and (3,3).
  const double dx = b.x() - a.x(), dy = b.y() - a.y();
  const double l = std::hypot(dx, dy);
  // The head reaches 7 pixels back, so on a shorter vector it would hide the shaft. This also
  // keeps a zero length out of the division below.
  if (l < 6) return;
  const double ux = dx / l, uy = dy / l;
  viivat << QLineF(b, QPointF(b.x() - 7 * ux + 3 * uy, b.y() - 7 * uy - 3 * ux));
  viivat << QLineF(b, QPointF(b.x() - 7 * ux - 3 * uy, b.y() - 7 * uy + 3 * ux));
}

// A thin pen of one device pixel: drawn by the painter's fast line stroker.
QPen Ohut(const QColor& c) {
  QPen k(c, 1);
  // Keeps the width out of the painter's transform; tallenna scales the painter for a PDF, and the
  // line would otherwise thicken with it.
  k.setCosmetic(true);
  return k;
}

// Gathers the segments in one vector so that a whole kind of line goes to the painter in a single
// drawLines call.
QVector<QLineF> Viivat(const std::vector<plot::Jana>& janat) {
  QVector<QLineF> v;
  v.reserve(static_cast<qsizetype>(janat.size()));
  for (const plot::Jana& j : janat) v << QLineF(P(j.a), P(j.b));
  return v;
}

}  // namespace

// A font set in points reports no pixel size of its own, so QFontInfo supplies the resolved one;
// below 9 pixels it is raised to 9.
QFont Reittifontti() {
  QFont f = QApplication::font();
  f.setPixelSize(std::max(9, QFontInfo(f).pixelSize()));
  return f;
}

plot::Mitat Reittimitat(const QFont& fontti) {
  // Captured by value in the measuring function below, so the returned Mitat can outlive both this
  // call and the font passed in.
  const QFontMetricsF fm(fontti);
  plot::Mitat m;
  // The advance, and a pixel for a glyph that overhangs it.
  m.leveys = [fm](const std::string& t) { return fm.horizontalAdvance(Q(t)) + 1; };
  m.nousu = fm.ascent();
  m.lasku = fm.descent();
  return m;
}

// The order of drawing is the layering: what comes later covers what came before. The font must be
// the one the drawing's texts were measured with, or they no longer fit their boxes. The outer
// save and restore hand the painter back with the state it came with.
void PiirraReittikuva(QPainter& p, const plot::Piirros& d, double leveys, double korkeus,
                      const QFont& fontti) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  p.fillRect(QRectF(0, 0, leveys, korkeus), kPaperi);
  p.setFont(fontti);
  const QFontMetricsF fm(fontti);
  const plot::Laatikko& a = d.piirtoalue;
  // A drawing area without width or height falls back to the whole sheet; clipping to an empty
  // rectangle would hide the route.
  const QRectF alue = a.leveys() > 0 && a.korkeus() > 0
                          ? QRectF(a.x0, a.y0, a.leveys(), a.korkeus())
                          : QRectF(0, 0, leveys, korkeus);

  // The sheet within its drawing area; the margin bands hold the graticule's labels.
  p.save();
  // The clip lasts until the inner restore, so the neat line, scale bar and texts that follow it
  // can use the margins.
  p.setClipRect(alue);
  p.setPen(Ohut(kRuudukko));
  for (const plot::Viiva& v : d.ruudukko.meridiaanit)
    p.drawLine(QPointF(v.arvo, alue.top()), QPointF(v.arvo, alue.bottom()));
  for (const plot::Viiva& v : d.ruudukko.leveyspiirit)
    p.drawLine(QPointF(alue.left(), v.arvo), QPointF(alue.right(), v.arvo));

  // The highlighted leg beneath the route.
  if (!d.korostus.empty() || d.korostusPaikka) {
    // The round cap matters for the single point too: drawPoint with this pen gives a disc 9
    // pixels across, which marks a row that has a place but no line.
    p.setPen(QPen(kKorostus, 9, Qt::SolidLine, Qt::RoundCap));
    for (const plot::Jana& j : d.korostus) p.drawLine(P(j.a), P(j.b));
    if (d.korostusPaikka) p.drawPoint(P(d.korostettu));
  }

  // The satellite track beneath the reckoning, a broad band of its own colour that shows on
  // both sides of the ground track where the two agree.
  if (!d.satelliittiOsat.empty()) {
    QColor vyo = kSatelliitti;
    vyo.setAlpha(150);
    p.setPen(QPen(vyo, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // Each entry is the index where an unbroken part of the track starts, and a part ends where
    // the next begins or at the last point. With starts {0, 4} and 9 points the parts are 0 to 3
    // and 4 to 8, and no line joins point 3 to point 4.
    const std::size_t osia = d.satelliittiOsat.size();
    for (std::size_t i = 0; i < osia; ++i) {
      const std::size_t alku = d.satelliittiOsat[i];
      const std::size_t loppu = i + 1 < osia ? d.satelliittiOsat[i + 1] : d.satelliitti.size();
      // A part of one point, or an empty one, has no line to draw.
      if (loppu <= alku + 1) continue;
      QPolygonF viiva;
      viiva.reserve(static_cast<qsizetype>(loppu - alku));
      for (std::size_t j = alku; j < loppu; ++j) viiva << P(d.satelliitti[j]);
      p.drawPolyline(viiva);
    }
  }

  // The overall course line.
  if (d.paalinjaNakyy) {
    p.setPen(QPen(kPaa, 1.5, Qt::DashLine));
    p.drawLine(P(d.paalinja.a), P(d.paalinja.b));
  }

  // Water tracks, current vectors with their arrowheads, the ground track. Lines of a
  // kind go to the painter together.
  p.setPen(Ohut(kVesi));
  p.drawLines(Viivat(d.vesi));
  {
    // Shafts and arrowheads share one pen, so the heads are appended to the same vector. The loop
    // walks d.virta, not the vector that grows.
    QVector<QLineF> virta = Viivat(d.virta);
    for (const plot::Jana& j : d.virta) Nuoli(virta, P(j.a), P(j.b));
    p.setPen(Ohut(kVirta));
    p.drawLines(virta);
  }
  // Fixes: the line from the estimated position to the fix is the current found over the
  // time run, dashed in the current's colour with its arrowhead at the fix.
  if (!d.havaintoVirrat.empty()) {
    // The heads are kept apart from the shafts because a dashed pen would break up strokes under 8
    // pixels long.
    QVector<QLineF> nuolet;
    for (const plot::Jana& j : d.havaintoVirrat) Nuoli(nuolet, P(j.a), P(j.b));
    QPen katko(kVirta, 1.5, Qt::DashLine);
    p.setPen(katko);
    p.drawLines(Viivat(d.havaintoVirrat));
    p.setPen(QPen(kVirta, 1.5));
    p.drawLines(nuolet);
  }
  // A fix the reckoning continues from: a thin dotted line from the row's estimate to it.
  if (!d.jatkot.empty()) {
    p.setPen(QPen(kMaa, 1, Qt::DotLine));
    p.drawLines(Viivat(d.jatkot));
  }
  // Drawn after the other tracks so that the ground track lies on top of them. Bevelled joins keep
  // sharp turns from growing spikes.
  p.setPen(QPen(kMaa, 2.6, Qt::SolidLine, Qt::FlatCap, Qt::BevelJoin));
  {
    // The same scheme of start indices as for the satellite track.
    const std::size_t osia = d.osat.size();
    for (std::size_t i = 0; i < osia; ++i) {
      const std::size_t alku = d.osat[i];
      const std::size_t loppu = i + 1 < osia ? d.osat[i + 1] : d.maajalki.size();
      if (loppu <= alku + 1) continue;
      QPolygonF viiva;
      viiva.reserve(static_cast<qsizetype>(loppu - alku));
      for (std::size_t j = alku; j < loppu; ++j) viiva << P(d.maajalki[j]);
      p.drawPolyline(viiva);
    }
  }

  // Marks: dead reckoning a small dot, the estimated position a triangle, the departure
  // the fix symbol (a circle with a dot); their sizes are the ones the texts keep clear of.
  {
    QPolygonF pisteet;
    pisteet.reserve(static_cast<qsizetype>(d.merkit.size()));
    for (const plot::Piste& m : d.merkit) pisteet << P(m);
    // A point drawn with a round cap becomes a disc as wide as the pen, hence twice the radius.
    p.setPen(QPen(kVesi, 2 * plot::kMerkkiSade, Qt::SolidLine, Qt::RoundCap));
    p.drawPoints(pisteet);
  }
  {
    // 0.866 is half the square root of three. The corners (0, -r), (0.866r, r/2) and (-0.866r,
    // r/2) all lie r from the position, so the triangle is equilateral and centred on it.
    const double r = plot::kPaikkaSade, sivu = r * 0.866;
    QVector<QLineF> kolmiot;
    kolmiot.reserve(static_cast<qsizetype>(3 * d.paikat.size()));
    for (const plot::Piste& m : d.paikat) {
      const QPointF c = P(m);
      const QPointF a = c + QPointF(0, -r), b = c + QPointF(sivu, r / 2),
                    e = c + QPointF(-sivu, r / 2);
      kolmiot << QLineF(a, b) << QLineF(b, e) << QLineF(e, a);
    }
    p.setPen(Ohut(kMaa));
    p.drawLines(kolmiot);
  }
  p.setBrush(Qt::NoBrush);
  // The ring takes the pen left by the triangles. The brush is filled for the dot and cleared
  // again, otherwise the next ring would come out solid.
  auto keha = [&p](plot::Piste c) {
    p.drawEllipse(P(c), plot::kKehaSade, plot::kKehaSade);
    p.setBrush(kMaa);
    p.drawEllipse(P(c), 1.6, 1.6);
    p.setBrush(Qt::NoBrush);
  };
  if (d.lahtoNakyy) keha(d.lahto);
  // A fix: the same symbol as the departure.
  for (const plot::Nimio& h : d.havainnot) keha(h.p);

  // The running leg in progress, dashed, to the live position: the dead-reckoning symbol, a
  // half circle over a dot. The latest satellite position a dot of its own colour, ringed
  // in red while the watch raises an alarm.
  if (d.elavaEtappiNakyy) {
    p.setPen(QPen(kElava, 2, Qt::DashLine, Qt::FlatCap));
    p.drawLine(P(d.elavaEtappi.a), P(d.elavaEtappi.b));
  }
  if (d.satelliittiViimeNakyy) {
    p.setPen(Qt::NoPen);
    p.setBrush(kSatelliitti);
    p.drawEllipse(P(d.satelliittiViime), 3, 3);
    p.setBrush(Qt::NoBrush);
  }
  if (d.elavaNakyy) {
    const double r = plot::kElavaSade;
    const QPointF c = P(d.elava);
    p.setPen(QPen(kElava, 2));
    // drawArc counts in sixteenths of a degree, anticlockwise from three o'clock, so 180 * 16 =
    // 2880 gives the upper half of the circle.
    p.drawArc(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), 0, 180 * 16);
    p.drawLine(c + QPointF(-r, 0), c + QPointF(r, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(kElava);
    p.drawEllipse(c, 1.8, 1.8);
    p.setBrush(Qt::NoBrush);
  }
  // Drawn last inside the clip, so the live position's mark cannot cover the alarm ring when the
  // two lie close together.
  if (d.satelliittiViimeNakyy && d.halytys) {
    p.setPen(QPen(kPaa, 2.5));
    p.drawEllipse(P(d.satelliittiViime), plot::kHalytysSade, plot::kHalytysSade);
  }
  // Ends the clip to the drawing area.
  p.restore();

  // The neat line round the drawing area.
  p.setPen(Ohut(kNimike));
  p.drawRect(alue);

  // The scale bar in the bottom band.
  if (d.mittaviivaNakyy) {
    const QPointF a0 = P(d.mittaviiva.a), b0 = P(d.mittaviiva.b);
    p.setPen(QPen(kMaa, 1.5));
    p.drawLine(a0, b0);
    // The end ticks reach 4 pixels above and below the bar, 8 in all.
    p.drawLine(a0 + QPointF(0, -4), a0 + QPointF(0, 4));
    p.drawLine(b0 + QPointF(0, -4), b0 + QPointF(0, 4));
  }

  // Every text at its placed box, on the box's baseline; the alarm white on red.
  for (const plot::Teksti& t : d.tekstit) {
    // The alarm has its box filled and its text centred in it. The pen it leaves does no harm,
    // since the other kinds set their own below.
    if (t.laji == plot::Laji::Halytys) {
      const QRectF b(t.laatikko.x0, t.laatikko.y0, t.laatikko.leveys(), t.laatikko.korkeus());
      p.fillRect(b, kPaa);
      p.setPen(Qt::white);
      p.drawText(b, Qt::AlignCenter, Q(t.teksti));
      continue;
    }
    switch (t.laji) {
      case plot::Laji::Havainto:
        p.setPen(kVirta);
        break;
      case plot::Laji::Paalinja:
      case plot::Laji::Huomautus:
        p.setPen(kPaa);
        break;
      case plot::Laji::Meridiaani:
      case plot::Laji::Leveyspiiri:
        p.setPen(kNimike);
        break;
      default:
        p.setPen(kMaa);
    }
    // drawText takes the baseline, not the box's corner: with a box bottom of 100 and a descent of
    // 4 the text sits on y = 96 and its tails end at 100.
    p.drawText(QPointF(t.laatikko.x0, t.laatikko.y1 - fm.descent()), Q(t.teksti));
  }
  p.restore();
}

// ---------------------------------------------------------------------------------------

Reittipohja::Reittipohja(const sheet::Laskenta& laskenta, QWidget* parent)
    : QWidget(parent), laskenta_(laskenta), kehys_(400, 300) {
  mitoita();
  setObjectName(QStringLiteral("Reittipohja"));
  setAccessibleName(QStringLiteral("Reittikuva"));
  // Lets a click as well as the Tab key give the sheet the focus, without which the zoom and arrow
  // keys would not reach it.
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);
  setMinimumSize(200, 150);
  setContextMenuPolicy(Qt::DefaultContextMenu);
}

// The order matters: the measures come from the font, and the margin bands from the measures. A
// changed font therefore has to pass through here, or the labels would be placed by the old letter
// sizes.
void Reittipohja::mitoita() {
  fontti_ = Reittifontti();
  mitat_ = Reittimitat(fontti_);
  plot::AsetaKaistat(kehys_, mitat_, reitti_.rajattu());
}

void Reittipohja::changeEvent(QEvent* e) {
  if (e->type() == QEvent::FontChange || e->type() == QEvent::ApplicationFontChange) {
    mitoita();
    update();
  }
  QWidget::changeEvent(e);
}

// Only sets a flag and asks for a repaint, so the many table changes of one command do not each
// cost a reading of the sheet.
void Reittipohja::vanhentunut() {
  vanha_ = true;
  update();
}

// The way to an up-to-date route: it reads the sheet only when the route has been marked old.
const plot::Reitti& Reittipohja::reitti() {
  if (vanha_) paivita();
  return reitti_;
}

void Reittipohja::paivita() {
  // Cleared before anything else because the signal at the end leads back to reitti() through the
  // text panel; with the flag still set, that would read again without end.
  vanha_ = false;
  // Taken before the reading overwrites it. A departure that appears where there was none is
  // framed, also after having been cleared, while a change with a departure in place keeps the
  // present view.
  const bool oliLahto = reitti_.lahtoOn();
  reitti_.lue(laskenta_);
  // The bottom band has room for the clamp note when it is written.
  plot::AsetaKaistat(kehys_, mitat_, reitti_.rajattu());
  // The first departure is framed by itself.
  if (reitti_.lahtoOn() && (!oliLahto || !sovitettu_)) {
    kehys_.sovita(reitti_.alue());
    sovitettu_ = true;
    sovitettuna_ = true;
  }
  const int n = static_cast<int>(reitti_.etapit().size());
  // Row 0 is the departure and the legs follow it, so with 5 legs the rows 0 to 5 are valid and a
  // highlight on row 6 is dropped.
  if (korostettu_ > n) korostettu_ = -1;
  setAccessibleDescription(Q(reitti_.kuvaus()));
  emit reittiPaivitetty();
}

plot::Piirros Reittipohja::piirros() {
  // Called for its effect: it brings reitti_ up to date before the direct uses below.
  reitti();
  plot::Piirros d;
  if (elava_.tyhja()) {
    d = plot::Piirra(reitti_, kehys_, korostettu_, {}, mitat_);
  } else {
    const plot::ElavaLehdella l = plot::Projisoi(reitti_, elava_);
    d = plot::Piirra(reitti_, kehys_, korostettu_, {}, mitat_, &l);
  }
  std::string harvennus =
      plot::HarvennusTeksti(d.harvennus, static_cast<int>(reitti_.etapit().size()), d.numeroimatta);
  // Told only when the text differs, since this runs at every paint and the listener rebuilds the
  // text panel.
  if (harvennus != harvennus_) {
    harvennus_ = std::move(harvennus);
    emit harvennusMuuttui();
  }
  return d;
}

// Frames the route, and with live data also what the instruments show. It sets sovitettuna_, which
// zooming and moving clear; while it stands, elavaMuuttui() may frame the view again as the ship
// moves.
void Reittipohja::sovita() {
  if (elava_.tyhja())
    kehys_.sovita(reitti().alue());
  else
    kehys_.sovita(plot::SovitusAlue(reitti(), plot::Projisoi(reitti_, elava_)));
  sovitettuna_ = true;
  update();
}

void Reittipohja::zoomaa(double kerroin) {
  zoomaa(kerroin, QPointF(width() / 2.0, height() / 2.0));
}

void Reittipohja::zoomaa(double kerroin, QPointF kohta) {
  kehys_.zoomaa(kerroin, {kohta.x(), kohta.y()});
  // From here on the view is the navigator's own, and live updates leave it alone until the next
  // fit.
  sovitettuna_ = false;
  update();
}

void Reittipohja::siirra(double dx, double dy) {
  kehys_.siirra(dx, dy);
  sovitettuna_ = false;
  update();
}

// Keeps a function to ask rather than a value, and asks it at once; later updates ask again
// through elavaMuuttui().
void Reittipohja::asetaElava(std::function<plot::Elava()> lahde) {
  elavaLahde_ = std::move(lahde);
  elavaMuuttui();
}

void Reittipohja::elavaMuuttui() {
  // The alarm text comes from asetaHalytys() and not from the source, so it is carried over the
  // replacement; otherwise each new position would wipe it out.
  std::string halytys = std::move(elava_.halytys);
  // Without a source the live data becomes empty and its marks leave the plot.
  elava_ = elavaLahde_ ? elavaLahde_() : plot::Elava{};
  elava_.halytys = std::move(halytys);
  // Fitted: the fit follows the live position.
  if (sovitettuna_ && !elava_.tyhja() && reitti().lahtoOn()) sovita();
  update();
}

void Reittipohja::asetaHalytys(const QString& teksti) {
  elava_.halytys = teksti.toStdString();
  update();
}

void Reittipohja::korosta(int rivi) {
  // Besides saving a repaint, this ends the round trip with the table: a row picked in the plot
  // selects the table's row, which asks for the same highlight again.
  if (rivi == korostettu_) return;
  korostettu_ = rivi;
  update();
}

// Finds the text for the point under the pointer, in order of precedence: the live position, the
// latest satellite position, an observation, then a row of the route. Empty when nothing is near.
QString Reittipohja::vihje(QPointF kohta) {
  const plot::Piste px{kohta.x(), kohta.y()};
  // The live position and the latest satellite position before the route's points.
  if (!elava_.tyhja()) {
    const plot::ElavaLehdella l = plot::Projisoi(reitti(), elava_);
    // Measured in pixels after mapping to the window, so the reach is the same at any zoom: 5
    // across and 6 down is 7.8 and hits, 6 and 6 is 8.5 and misses.
    auto lahella = [&](plot::Piste q) {
      const plot::Piste k = kehys_.kuvaan(q);
      return std::hypot(k.x - px.x, k.y - px.y) <= 8;
    };
    // The sign picks the hemisphere letter, and zero counts as N and E.
    auto paikka = [](const plot::Maapiste& m) {
      const float la = static_cast<float>(m.lati), lo = static_cast<float>(m.longi);
      return Q(nav::PaikkaTeksti(la >= 0 ? "N" : "S", la)) + QStringLiteral("  ") +
             Q(nav::PaikkaTeksti(lo >= 0 ? "E" : "W", lo));
    };
    if (l.etappi && lahella(l.paikka))
      return QStringLiteral("Laskettu paikka nyt") + u'\n' + paikka(elava_.paikka);
    if (!l.satelliitti.empty() && lahella(l.satelliitti.back()))
      return QStringLiteral("Satelliittipaikka") + u'\n' + paikka(elava_.satelliitti.back());
  }
  const int rivi = reitti().osuma(kehys_, px);
  // A fix wins over a position at least as far.
  double havainto2 = 0;
  const int havainto = reitti_.havaintoOsuma(kehys_, px, 8, havainto2);
  if (havainto >= 0) {
    // With no route row under the pointer the observation wins without a comparison.
    bool lahempana = rivi < 0;
    if (!lahempana) {
      const plot::Piste q = kehys_.kuvaan(reitti_.piste(rivi));
      const double dx = q.x - px.x, dy = q.y - px.y;
      // Squared distances are compared, which saves the roots. On a tie the observation wins: 3
      // across and 4 down gives 25, the same as a row 5 pixels away.
      lahempana = havainto2 <= dx * dx + dy * dy;
    }
    if (lahempana) {
      const plot::Havaintopiste& h = reitti_.havainnot()[static_cast<std::size_t>(havainto)];
      return QStringLiteral("Havainto, rivi %1").arg(h.rivi) + u'\n' +
             Q(nav::PaikkaTeksti(h.lati >= 0 ? "N" : "S", h.lati)) + QStringLiteral("  ") +
             Q(nav::PaikkaTeksti(h.longi >= 0 ? "E" : "W", h.longi));
    }
  }
  if (rivi < 0) return {};
  // The position is taken from the sheet's own cells, so the tooltip shows it as the sheet writes
  // it.
  const sheet::View& v = laskenta_.view();
  const QString otsikko =
      rivi == 0 ? QStringLiteral("Lähtö, rivi 0") : QStringLiteral("Rivi %1").arg(rivi);
  return otsikko + u'\n' + Q(v.cell(sheet::kLati, rivi)) + QStringLiteral("  ") +
         Q(v.cell(sheet::kLongi, rivi));
}

void Reittipohja::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // piirros() may read the sheet and emit signals from inside the paint.
  PiirraReittikuva(p, piirros(), width(), height(), fontti_);
  // The focus frame is drawn here and not in PiirraReittikuva, so it stays out of saved pictures.
  if (hasFocus()) {
    p.setPen(QPen(palette().highlight().color(), 2));
    p.drawRect(QRectF(1, 1, width() - 2, height() - 2));
  }
}

void Reittipohja::resizeEvent(QResizeEvent* e) {
  // The frame maps positions by the window's size, so it has to learn the new one before the next
  // paint.
  kehys_.koko(width(), height());
  QWidget::resizeEvent(e);
}

void Reittipohja::wheelEvent(QWheelEvent* e) {
  // A usual wheel notch is 120 units. Finer devices send fractions: 60 is half a notch and zooms
  // by 1.25 to the power 0.5, about 1.12, while -120 gives 0.8.
  const double lovet = e->angleDelta().y() / 120.0;
  // A purely horizontal turn has no vertical part and leaves the view as it was.
  if (lovet != 0) zoomaa(std::pow(kAskel, lovet), e->position());
  e->accept();
}

void Reittipohja::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) {
    // painettu_ stays at the press to measure how far the pointer has gone, while edellinen_
    // follows it to give each step.
    painettu_ = edellinen_ = e->position();
    painettuna_ = true;
    vedetaan_ = false;
  }
  QWidget::mousePressEvent(e);
}

void Reittipohja::mouseMoveEvent(QMouseEvent* e) {
  if (painettuna_) {
    const QPointF d = e->position() - painettu_;
    // Below 4 pixels the press still counts as a click, so a slight tremor does not spoil picking
    // a row. Once passed, the press remains a drag even if the pointer returns to its start.
    if (!vedetaan_ && std::hypot(d.x(), d.y()) >= 4) {
      vedetaan_ = true;
      setCursor(Qt::ClosedHandCursor);
    }
    if (vedetaan_) {
      const QPointF s = e->position() - edellinen_;
      siirra(s.x(), s.y());
    }
    // Updated below the threshold too, so the sheet does not jump by the distance already covered
    // when the drag begins.
    edellinen_ = e->position();
  }
}

void Reittipohja::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton && painettuna_) {
    painettuna_ = false;
    if (vedetaan_) {
      unsetCursor();
    } else {
      // A press that never became a drag picks the row under the pointer.
      const int rivi = reitti().osuma(kehys_, {e->position().x(), e->position().y()});
      if (rivi >= 0) {
        // Highlighted before the signal, so the plot responds even without a table, and the
        // table's answer finds the row already marked.
        korosta(rivi);
        emit riviValittu(rivi);
      }
    }
    vedetaan_ = false;
  }
}

void Reittipohja::keyPressEvent(QKeyEvent* e) {
  // An eighth of the shorter side: 50 pixels in a window of 800 by 400.
  const double siirto = 0.125 * std::min(width(), height());
  switch (e->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:
      zoomaa(kAskel);
      break;
    case Qt::Key_Minus:
      zoomaa(1 / kAskel);
      break;
    case Qt::Key_Left:
      // The arrows move the viewpoint, so the drawing goes the opposite way: Left shifts it to the
      // right.
      siirra(siirto, 0);
      break;
    case Qt::Key_Right:
      siirra(-siirto, 0);
      break;
    case Qt::Key_Up:
      siirra(0, siirto);
      break;
    case Qt::Key_Down:
      siirra(0, -siirto);
      break;
    case Qt::Key_Home:
      sovita();
      break;
    default:
      // Keys not used here go on to the base class, which leaves them for the parent widget.
      QWidget::keyPressEvent(e);
      return;
  }
  e->accept();
}

bool Reittipohja::event(QEvent* e) {
  // The text is worked out only when Qt asks for a tooltip, not at every movement of the mouse.
  if (e->type() == QEvent::ToolTip) {
    auto* h = static_cast<QHelpEvent*>(e);
    const QString t = vihje(h->pos());
    if (t.isEmpty())
      QToolTip::hideText();
    else
      QToolTip::showText(h->globalPos(), t, this);
    return true;
  }
  return QWidget::event(e);
}

// Saves the plot at its present size and view, in the format named by the suffix of the path: svg,
// pdf, and PNG for anything else. Failures are thrown as TiedostoVirhe.
void Reittipohja::tallenna(const QString& polku) {
  const QString paate = QFileInfo(polku).suffix().toLower();
  // Laid out once, before any writing, and used by whichever format is chosen.
  const plot::Piirros d = piirros();
  const double w = width(), h = height();
  const std::string nimi = QFile::encodeName(polku).toStdString();
  // The message names the file the user chose, not the temporary one being written.
  auto virhe = [&polku](const char* miksi) {
    return sheet::TiedostoVirhe("Kuvaa ei voitu tallentaa tiedostoon \"" + polku.toStdString() +
                                "\": " + miksi);
  };
  sheet::KirjoitaAtomisesti(nimi, [&](const std::string& valiaikainen) {
    const QString tmp = QFile::decodeName(valiaikainen.c_str());
    if (paate == QLatin1String("svg")) {
      {
        // The inner block destroys the painter and the generator before the file is read back
        // below.
        QSvgGenerator g;
        g.setFileName(tmp);
        g.setSize(QSize(width(), height()));
        g.setViewBox(QRectF(0, 0, w, h));
        g.setTitle(QStringLiteral("Reittikuva"));
        g.setDescription(Q(reitti_.kuvaus()));
        QPainter p;
        if (!p.begin(&g)) throw virhe("kuvaa ei voitu aloittaa");
        PiirraReittikuva(p, d, w, h, fontti_);
        if (!p.end()) throw virhe("kirjoitus epäonnistui");
      }
      // The closing tag has 6 characters, and a seventh leaves room for a line break after it.
      if (sheet::Loppu(valiaikainen, 7).find("</svg>") == std::string::npos) {
        throw virhe("tiedosto jäi vajaaksi");
      }
    } else if (paate == QLatin1String("pdf")) {
      print::PdfKirjoitin tiedosto;
      QPdfWriter& pdf = tiedosto.kirjoitin();
      pdf.setTitle(QStringLiteral("Reittikuva"));
      pdf.setCreator(QStringLiteral("RUVELO"));
      pdf.setResolution(96);
      pdf.setPageSize(QPageSize(QSizeF(w, h), QPageSize::Point));
      pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
      // Declared after the PDF writer so that it is destroyed first, also when something throws; a
      // painter must not outlive its device.
      QPainter p;
      if (!tiedosto.Avaa(valiaikainen) || !p.begin(&pdf)) throw virhe("kuvaa ei voitu aloittaa");
      // The page is w by h points while the device counts 96 dots to the inch: 900 points are 12.5
      // inches or 1200 dots, so k is 1.33. The smaller ratio keeps the proportions and the whole
      // drawing on the page.
      const double k = std::min(pdf.width() / w, pdf.height() / h);
      p.scale(k, k);
      PiirraReittikuva(p, d, w, h, fontti_);
      if (!p.end()) throw virhe("kirjoitus epäonnistui");
      // Asked only after the painter has ended; a true answer counts as a failure.
      if (tiedosto.Valmis()) throw virhe("tiedosto jäi vajaaksi");
    } else {
      QImage kuva(QSize(width(), height()), QImage::Format_ARGB32_Premultiplied);
      // A new QImage holds undefined pixels, so it is filled before the painter blends anything
      // onto it.
      kuva.fill(Qt::white);
      {
        // The block ends the painter before the image is saved.
        QPainter p(&kuva);
        PiirraReittikuva(p, d, w, h, fontti_);
      }
      // The format is named outright because the temporary file's name need not end in png.
      if (!kuva.save(tmp, "PNG")) throw virhe("kirjoitus epäonnistui");
      // A PNG file ends with its IEND chunk.
      if (!sheet::Loppu(valiaikainen, 12).starts_with(std::string_view("\0\0\0\0IEND", 8))) {
        // The chunk is 12 bytes: 4 of length, 4 of type and 4 of checksum. Its length is zero,
        // hence the four zero bytes before the letters.
        throw virhe("tiedosto jäi vajaaksi");
      }
    }
  });
}

// ---------------------------------------------------------------------------------------

Reittikuva::Reittikuva(const sheet::Laskenta& laskenta, EtappiMalli* malli,
                       QAbstractItemView* taulukko, sheet::Komentaja* komentaja, Dispatcher& ohjain,
                       QWidget* parent)
    : QWidget(parent, Qt::Window), taulukko_(taulukko), ohjain_(ohjain) {
  // The table and the runner may be null and are tested below; the model is connected without a
  // test and must exist.
  setObjectName(QStringLiteral("Reittikuva"));
  setWindowTitle(QStringLiteral("Reittikuva"));
  setAccessibleName(QStringLiteral("Reittikuva"));
  // Showing the plot leaves the keyboard with the window being typed in.
  setAttribute(Qt::WA_ShowWithoutActivating);

  pohja_ = new Reittipohja(laskenta, this);
  tiedot_ = new Tulosteksti(this);
  tiedot_->setObjectName(QStringLiteral("Reittitiedot"));
  tiedot_->setAccessibleName(QStringLiteral("Reitin tiedot"));
  // Keeps Qt from reading any of the text as markup.
  tiedot_->setTextFormat(Qt::PlainText);
  tiedot_->setWordWrap(true);
  tiedot_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  tiedot_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  tiedot_->setMinimumWidth(220);
  tiedot_->setMaximumWidth(300);

  auto* sovita = new QPushButton(QStringLiteral("Sovita reitti"), this);
  sovita->setObjectName(QStringLiteral("Sovitanappi"));
  sovita->setAccessibleName(QStringLiteral("Sovita reitti"));
  sovita->setToolTip(QStringLiteral("Koko reitti kuvaan (Home)"));
  // A click on the button does not take the focus, so the sheet goes on receiving its zoom and
  // arrow keys.
  sovita->setFocusPolicy(Qt::TabFocus);
  auto* tallenna = new QPushButton(QStringLiteral("Tallenna kuva…"), this);
  tallenna->setObjectName(QStringLiteral("Tallennakuvanappi"));
  tallenna->setAccessibleName(QStringLiteral("Tallenna kuva"));
  tallenna->setFocusPolicy(Qt::TabFocus);

  auto* sivu = new QVBoxLayout;
  sivu->addWidget(tiedot_, 1);
  sivu->addWidget(sovita);
  sivu->addWidget(tallenna);
  auto* asettelu = new QHBoxLayout(this);
  asettelu->addWidget(pohja_, 1);
  asettelu->addLayout(sivu);
  resize(900, 600);

  connect(sovita, &QPushButton::clicked, pohja_, [this] { pohja_->sovita(); });
  connect(tallenna, &QPushButton::clicked, this, [this] { tallennaKuva(); });

  // The context menu of the sheet.
  auto* sovitaToiminto = new QAction(QStringLiteral("Sovita reitti kuvaan"), pohja_);
  sovitaToiminto->setShortcut(QKeySequence(Qt::Key_Home));
  // Home fits the route only while the sheet itself has the focus, so it keeps its usual meaning
  // elsewhere.
  sovitaToiminto->setShortcutContext(Qt::WidgetShortcut);
  connect(sovitaToiminto, &QAction::triggered, pohja_, [this] { pohja_->sovita(); });
  auto* tallennaToiminto = new QAction(QStringLiteral("Tallenna kuva…"), pohja_);
  connect(tallennaToiminto, &QAction::triggered, this, [this] { tallennaKuva(); });
  pohja_->addAction(sovitaToiminto);
  pohja_->addAction(tallennaToiminto);
  // Replaces the policy set in the sheet's constructor; Qt now builds the menu from the two
  // actions by itself.
  pohja_->setContextMenuPolicy(Qt::ActionsContextMenu);

  // Following the sheet: the table's changes mark the route old at once (the plot may be
  // painted while a command still runs: a command set off inside another shows its failure
  // before the outer one ends), and after every command's notice (and an opened file) it
  // is read again once, while the window is open.
  connect(malli, &QAbstractItemModel::modelReset, pohja_, [this] { pohja_->vanhentunut(); });
  connect(malli, &QAbstractItemModel::layoutChanged, pohja_, [this] { pohja_->vanhentunut(); });
  connect(malli, &QAbstractItemModel::dataChanged, pohja_, [this] { pohja_->vanhentunut(); });
  connect(malli, &QAbstractItemModel::rowsInserted, pohja_, [this] { pohja_->vanhentunut(); });
  connect(malli, &QAbstractItemModel::rowsRemoved, pohja_, [this] { pohja_->vanhentunut(); });
  if (komentaja) {
    // Heard only while the plot lives: it may go before the runner.
    komentaja->Kuuntele([kuva = QPointer<Reittikuva>(this)](const sheet::Tiedote& t) {
      if (!kuva) return;
      kuva->laskentaMuuttui();
      // An opened calculation may lie anywhere, so the view is fitted anew instead of being kept.
      if (t.avattu) {
        kuva->pohja_->vanhentunut();
        kuva->pohja_->sovita();
      }
    });
  }
  connect(pohja_, &Reittipohja::reittiPaivitetty, this, [this] { paivitaTiedot(); });
  // Zooming thins the row numbers or shows them all again: the panel says which, once the
  // frame is painted.
  connect(
      pohja_, &Reittipohja::harvennusMuuttui, this, [this] { paivitaTiedot(); },
      Qt::QueuedConnection);

  // Row selection both ways.
  connect(pohja_, &Reittipohja::riviValittu, this, [this](int rivi) {
    // The table may have gone, or have no model, by the time a row is picked.
    if (!taulukko_ || !taulukko_->model()) return;
    const QModelIndex i = taulukko_->model()->index(rivi, 0);
    taulukko_->selectionModel()->setCurrentIndex(
        i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    taulukko_->scrollTo(i);
  });
  if (taulukko_ && taulukko_->selectionModel()) {
    connect(taulukko_->selectionModel(), &QItemSelectionModel::currentChanged, pohja_,
            [this](const QModelIndex& nyt) { pohja_->korosta(nyt.isValid() ? nyt.row() : -1); });
  }
  paivitaTiedot();
}

// A closed window is only marked old, and avaa() reads the sheet when it is opened.
void Reittikuva::laskentaMuuttui() {
  pohja_->vanhentunut();
  // Read at once while the window is open: one reading per command.
  if (isVisible()) pohja_->reitti();
}

void Reittikuva::paivitaTiedot() {
  // This may itself read the sheet and so run this method once inside itself; the route is then
  // current, and the outer run simply writes the same text again.
  const plot::Reitti& r = pohja_->reitti();
  QStringList rivit;
  for (const std::string& t : r.tiedot()) rivit << Q(t);
  if (!pohja_->harvennus().empty()) rivit << Q(pohja_->harvennus());
  // With the instruments: the live position and the satellite position, each named by
  // its mark's colour.
  const plot::Elava& e = pohja_->elava();
  auto paikka = [](const plot::Maapiste& m) {
    const float la = static_cast<float>(m.lati), lo = static_cast<float>(m.longi);
    return Q(nav::PaikkaTeksti(la >= 0 ? "N" : "S", la)) + u' ' +
           Q(nav::PaikkaTeksti(lo >= 0 ? "E" : "W", lo));
  };
  if (e.etappi && r.lahtoOn())
    rivit << QStringLiteral("Laskettu paikka nyt (violetti puoliympyrä): ") + paikka(e.paikka);
  if (!e.satelliitti.empty())
    rivit << QStringLiteral("Satelliittipaikka (oranssi jälki): ") + paikka(e.satelliitti.back());
  tiedot_->setText(rivit.join(u'\n'));
  // The same lines joined by spaces, for screen readers.
  tiedot_->setAccessibleDescription(rivit.join(u' '));
}

void Reittikuva::avaa() {
  // An open window is only brought to the front, with its view unchanged.
  if (isVisible()) {
    raise();
    activateWindow();
    return;
  }
  pohja_->vanhentunut();
  pohja_->reitti();
  // Placed from the settings only at the first opening; later ones keep the place the window
  // already has.
  if (!sijoitettu_) {
    sijoitettu_ = true;
    sijoita();
  }
  show();
  // Has to follow show(), since elavaMuuttui() does nothing while the window is hidden. The fit
  // comes last so that it takes in the fresh live position.
  if (instrumentit_) elavaMuuttui();
  pohja_->sovita();
}

namespace {

plot::Suorakaide S(const QRect& r) {
  return {r.x(), r.y(), r.width(), r.height()};
}

}  // namespace

void Reittikuva::sijoita() {
  // Where the navigator last put it, while that is on a screen.
  const QRect muistettu =
      lahteet::KayttajanAsetukset().value(QLatin1String(kReittikuvanPaikka)).toRect();
  std::vector<plot::Suorakaide> ruudut;
  for (const QScreen* r : QGuiApplication::screens()) ruudut.push_back(S(r->availableGeometry()));
  // With nothing stored the rectangle is invalid. One that lay on a screen since removed is passed
  // over too, so the window does not open out of reach.
  if (muistettu.isValid() && plot::Ruudulla(S(muistettu), ruudut)) {
    resize(muistettu.size().expandedTo(minimumSizeHint()));
    move(muistettu.topLeft());
    return;
  }
  // Else beside the main window where its screen has room, or where it covers the least.
  const QWidget* w = parentWidget();
  if (!w || !w->screen()) return;
  const QRect ruutu = w->screen()->availableGeometry();
  // The smallest size offered to the placing: at least 480 by 360, and more if the contents need
  // it.
  const QSize pienin = minimumSizeHint().expandedTo(QSize(480, 360));
  const plot::Suorakaide p =
      plot::IkkunanPaikka(S(ruutu), S(w->frameGeometry()), {0, 0, width(), height()},
                          {0, 0, pienin.width(), pienin.height()});
  resize(p.leveys, p.korkeus);
  move(p.x, p.y);
}

void Reittikuva::muista() {
  // Before the first placing the window has only its default geometry, which must not overwrite
  // the stored one.
  if (!sijoitettu_) return;
  // pos() counts the window frame and size() does not, just as move() and resize() expect, so the
  // window does not creep from one run to the next.
  lahteet::KayttajanAsetukset().setValue(QLatin1String(kReittikuvanPaikka), QRect(pos(), size()));
}

void Reittikuva::hideEvent(QHideEvent* e) {
  muista();
  QWidget::hideEvent(e);
}

Reittikuva::~Reittikuva() {
  // A window still open when destroyed is stored here: once this destructor has finished, a hide
  // no longer reaches the override above.
  if (isVisible()) muista();
}

void Reittikuva::tallennaKuva() {
  // The dialog and the writing both run inside the handler, so what tallenna() throws leaves
  // through the dispatcher.
  ohjain_.run(Dispatcher::Handler{
      QStringLiteral("Tallennakuva1Click"), [this] {
        Tiedostokomennot::Kysely k;
        k.tallennus = true;
        k.otsikko = QStringLiteral("Tallenna kuva");
        k.kansio = kansio_.isEmpty() ? QDir::homePath() : kansio_;
        k.suodatin = QStringLiteral("PNG-kuvat (*.png);;SVG-kuvat (*.svg);;PDF-tiedostot (*.pdf)");
        k.paate = QStringLiteral("png");
        k.ehdotus = QStringLiteral("reittikuva.png");
        // A chooser that has been set takes the place of the file dialog.
        const QString polku =
            valitsin_ ? valitsin_(this, k) : Tiedostokomennot::Tiedostodialogi(this, k);
        // A cancelled choice leaves the remembered folder as it was.
        if (polku.isEmpty()) return;
        // Remembered before the writing, so the next attempt starts in the same folder even if
        // this one fails.
        kansio_ = QFileInfo(polku).absolutePath();
        pohja_->tallenna(polku);
      }});
}

void Reittikuva::seuraa(const Instrumenttiohjain& instrumentit) {
  // A repeated call with the same source would otherwise connect the signals a second time.
  if (instrumentit_ == &instrumentit) return;
  instrumentit_ = &instrumentit;
  // The sheet keeps this function, so the instruments are held by a pointer that turns null when
  // they are destroyed; the plot then gets empty live data.
  pohja_->asetaElava([o = QPointer<const Instrumenttiohjain>(&instrumentit)] {
    plot::Elava e;
    if (!o) return e;
    // Without an open source the live position is left out, but the satellite track gathered so
    // far is still shown.
    if (o->lahde()) {
      if (const auto p = o->elavaPaikka()) {
        e.etappi = true;
        e.alku = {p->alkuLati, p->alkuLongi};
        e.paikka = {p->lati, p->longi};
      }
    }
    const auto& pisteet = o->satelliitit().pisteet();
    e.satelliitti.reserve(pisteet.size());
    for (const instrumentit::Satelliittipaikka& s : pisteet)
      e.satelliitti.push_back({s.lati, s.longi});
    return e;
  });
  viive_.setSingleShot(true);
  connect(&viive_, &QTimer::timeout, this, [this] { elavaMuuttui(); });
  // At most once a second.
  connect(&instrumentit, &Instrumenttiohjain::muuttui, this, [this] {
    // A change 300 ms after the last update starts the timer for the remaining 700 ms. Further
    // changes in that time are covered by the same timer, so the latest data is shown without a
    // timer for each.
    if (!naytetty_.isValid() || naytetty_.elapsed() >= 1000)
      elavaMuuttui();
    else if (!viive_.isActive())
      viive_.start(static_cast<int>(1000 - naytetty_.elapsed()));
  });
  naytetty_.start();
  paivitaTiedot();
}

void Reittikuva::elavaMuuttui() {
  // An update made now covers the one that was waiting.
  viive_.stop();
  // Nothing is fetched while the window is closed: opening it fetches.
  if (!isVisible()) return;
  naytetty_.start();
  pohja_->elavaMuuttui();
  paivitaTiedot();
}

void Reittikuva::asetaHalytys(const QString& teksti) {
  // Passed on at once, neither held back by the one-second limit nor dependent on the window being
  // open.
  pohja_->asetaHalytys(teksti);
}
