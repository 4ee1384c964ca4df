#include "ui/reittikuva.h"

#include <QAbstractItemView>
#include <QAction>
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
#include <QSvgGenerator>
#include <QToolTip>
#include <QVBoxLayout>
#include <QVector>
#include <QWheelEvent>
#include <cmath>

#include "nav/nav.h"
#include "print/pdfkirjoitin.h"
#include "sheet/komentaja.h"
#include "sheet/sheet.h"
#include "sheet/tiedosto.h"
#include "ui/dispatcher.h"
#include "ui/etappimalli.h"
#include "ui/saavutettavuus.h"

namespace {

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
const QColor kKorostus(255, 160, 0, 170);

// The two strokes of an arrowhead at b, for a vector from a.
void Nuoli(QVector<QLineF>& viivat, QPointF a, QPointF b) {
  const double dx = b.x() - a.x(), dy = b.y() - a.y();
  const double l = std::hypot(dx, dy);
  if (l < 6) return;
  const double ux = dx / l, uy = dy / l;
  viivat << QLineF(b, QPointF(b.x() - 7 * ux + 3 * uy, b.y() - 7 * uy - 3 * ux));
  viivat << QLineF(b, QPointF(b.x() - 7 * ux - 3 * uy, b.y() - 7 * uy + 3 * ux));
}

// A thin pen of one device pixel: drawn by the painter's fast line stroker.
QPen Ohut(const QColor& c) {
  QPen k(c, 1);
  k.setCosmetic(true);
  return k;
}

QVector<QLineF> Viivat(const std::vector<plot::Jana>& janat) {
  QVector<QLineF> v;
  v.reserve(static_cast<qsizetype>(janat.size()));
  for (const plot::Jana& j : janat) v << QLineF(P(j.a), P(j.b));
  return v;
}

}  // namespace

void PiirraReittikuva(QPainter& p, const plot::Piirros& d, double leveys, double korkeus,
                      const QString& huomautus) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  p.fillRect(QRectF(0, 0, leveys, korkeus), kPaperi);
  const QFontMetricsF fm(p.font());

  // The graticule, labelled along the top and left edges.
  p.setPen(Ohut(kRuudukko));
  for (const plot::Viiva& v : d.ruudukko.meridiaanit)
    p.drawLine(QPointF(v.arvo, 0), QPointF(v.arvo, korkeus));
  for (const plot::Viiva& v : d.ruudukko.leveyspiirit)
    p.drawLine(QPointF(0, v.arvo), QPointF(leveys, v.arvo));
  p.setPen(kNimike);
  for (const plot::Viiva& v : d.ruudukko.meridiaanit)
    p.drawText(QPointF(v.arvo + 3, fm.ascent() + 2), Q(v.teksti));
  for (const plot::Viiva& v : d.ruudukko.leveyspiirit)
    p.drawText(QPointF(3, v.arvo - 3), Q(v.teksti));

  // The highlighted leg beneath the route.
  if (!d.korostus.empty() || d.korostusPaikka) {
    p.setPen(QPen(kKorostus, 9, Qt::SolidLine, Qt::RoundCap));
    for (const plot::Jana& j : d.korostus) p.drawLine(P(j.a), P(j.b));
    if (d.korostusPaikka) p.drawPoint(P(d.korostettu));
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
    QVector<QLineF> virta = Viivat(d.virta);
    for (const plot::Jana& j : d.virta) Nuoli(virta, P(j.a), P(j.b));
    p.setPen(Ohut(kVirta));
    p.drawLines(virta);
  }
  // Fixes: the line from the estimated position to the fix is the current found over the
  // time run, dashed in the current's colour with its arrowhead at the fix.
  if (!d.havaintoVirrat.empty()) {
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
  p.setPen(QPen(kMaa, 2.6, Qt::SolidLine, Qt::FlatCap, Qt::BevelJoin));
  {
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
  // the fix symbol (a circle with a dot).
  {
    QPolygonF pisteet;
    pisteet.reserve(static_cast<qsizetype>(d.merkit.size()));
    for (const plot::Piste& m : d.merkit) pisteet << P(m);
    p.setPen(QPen(kVesi, 5, Qt::SolidLine, Qt::RoundCap));
    p.drawPoints(pisteet);
  }
  {
    QVector<QLineF> kolmiot;
    kolmiot.reserve(static_cast<qsizetype>(3 * d.paikat.size()));
    for (const plot::Piste& m : d.paikat) {
      const QPointF c = P(m);
      const QPointF a = c + QPointF(0, -6), b = c + QPointF(5.2, 3), e = c + QPointF(-5.2, 3);
      kolmiot << QLineF(a, b) << QLineF(b, e) << QLineF(e, a);
    }
    p.setPen(Ohut(kMaa));
    p.drawLines(kolmiot);
  }
  p.setBrush(Qt::NoBrush);
  if (d.lahtoNakyy) {
    p.drawEllipse(P(d.lahto), 6, 6);
    p.setBrush(kMaa);
    p.drawEllipse(P(d.lahto), 1.6, 1.6);
    p.setBrush(Qt::NoBrush);
  }
  // A fix: the same symbol as the departure.
  for (const plot::Nimio& h : d.havainnot) {
    p.drawEllipse(P(h.p), 6, 6);
    p.setBrush(kMaa);
    p.drawEllipse(P(h.p), 1.6, 1.6);
    p.setBrush(Qt::NoBrush);
  }

  // Row numbers.
  p.setPen(kMaa);
  for (const plot::Nimio& n : d.nimiot)
    p.drawText(P(n.p) + QPointF(7, -6), QString::number(n.rivi));
  if (d.lahtoNakyy) p.drawText(P(d.lahto) + QPointF(8, 14), QStringLiteral("0"));
  p.setPen(kVirta);
  for (const plot::Nimio& h : d.havainnot)
    p.drawText(P(h.p) + QPointF(8, 14), QStringLiteral("H%1").arg(h.rivi));

  // The overall course's label at the middle of its line.
  if (d.paalinjaNakyy) {
    p.setPen(kPaa);
    const QPointF m = (P(d.paalinja.a) + P(d.paalinja.b)) / 2;
    p.drawText(m + QPointF(6, 16), Q(d.paaTeksti));
  }

  // The scale bar, bottom left.
  {
    const double x0 = 12, y0 = korkeus - 14;
    const double l = d.mittakaava.pikselit;
    p.setPen(QPen(kMaa, 1.5));
    p.drawLine(QPointF(x0, y0), QPointF(x0 + l, y0));
    p.drawLine(QPointF(x0, y0 - 4), QPointF(x0, y0 + 4));
    p.drawLine(QPointF(x0 + l, y0 - 4), QPointF(x0 + l, y0 + 4));
    p.drawText(QPointF(x0 + l + 6, y0 + fm.ascent() / 2 - 1), Q(d.mittakaava.teksti));
  }
  if (!huomautus.isEmpty()) {
    p.setPen(kPaa);
    p.drawText(QRectF(8, fm.height() + 6, leveys - 16, korkeus / 2), Qt::TextWordWrap, huomautus);
  }
  p.restore();
}

// ---------------------------------------------------------------------------------------

Reittipohja::Reittipohja(const sheet::Laskenta& laskenta, QWidget* parent)
    : QWidget(parent), laskenta_(laskenta), kehys_(400, 300) {
  setObjectName(QStringLiteral("Reittipohja"));
  setAccessibleName(QStringLiteral("Reittikuva"));
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);
  setMinimumSize(200, 150);
  setContextMenuPolicy(Qt::DefaultContextMenu);
}

void Reittipohja::vanhentunut() {
  vanha_ = true;
  update();
}

const plot::Reitti& Reittipohja::reitti() {
  if (vanha_) paivita();
  return reitti_;
}

void Reittipohja::paivita() {
  vanha_ = false;
  const bool oliLahto = reitti_.lahtoOn();
  reitti_.lue(laskenta_);
  // The first departure is framed by itself.
  if (reitti_.lahtoOn() && (!oliLahto || !sovitettu_)) {
    kehys_.sovita(reitti_.alue());
    sovitettu_ = true;
  }
  const int n = static_cast<int>(reitti_.etapit().size());
  if (korostettu_ > n) korostettu_ = -1;
  setAccessibleDescription(Q(reitti_.kuvaus()));
  emit reittiPaivitetty();
}

plot::Piirros Reittipohja::piirros() {
  reitti();
  return plot::Piirra(reitti_, kehys_, korostettu_);
}

QString Reittipohja::huomautus() {
  return reitti().rajattu() ? QStringLiteral("Napojen läheltä kuva on rajattu leveydelle 85°.")
                            : QString();
}

void Reittipohja::sovita() {
  kehys_.sovita(reitti().alue());
  update();
}

void Reittipohja::zoomaa(double kerroin) {
  zoomaa(kerroin, QPointF(width() / 2.0, height() / 2.0));
}

void Reittipohja::zoomaa(double kerroin, QPointF kohta) {
  kehys_.zoomaa(kerroin, {kohta.x(), kohta.y()});
  update();
}

void Reittipohja::siirra(double dx, double dy) {
  kehys_.siirra(dx, dy);
  update();
}

void Reittipohja::korosta(int rivi) {
  if (rivi == korostettu_) return;
  korostettu_ = rivi;
  update();
}

QString Reittipohja::vihje(QPointF kohta) {
  const plot::Piste px{kohta.x(), kohta.y()};
  const int rivi = reitti().osuma(kehys_, px);
  // A fix wins over a position at least as far.
  double havainto2 = 0;
  const int havainto = reitti_.havaintoOsuma(kehys_, px, 8, havainto2);
  if (havainto >= 0) {
    bool lahempana = rivi < 0;
    if (!lahempana) {
      const plot::Piste q = kehys_.kuvaan(reitti_.piste(rivi));
      const double dx = q.x - px.x, dy = q.y - px.y;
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
  const sheet::View& v = laskenta_.view();
  const QString otsikko =
      rivi == 0 ? QStringLiteral("Lähtö, rivi 0") : QStringLiteral("Rivi %1").arg(rivi);
  return otsikko + u'\n' + Q(v.cell(sheet::kLati, rivi)) + QStringLiteral("  ") +
         Q(v.cell(sheet::kLongi, rivi));
}

void Reittipohja::paintEvent(QPaintEvent*) {
  QPainter p(this);
  PiirraReittikuva(p, piirros(), width(), height(), huomautus());
  if (hasFocus()) {
    p.setPen(QPen(palette().highlight().color(), 2));
    p.drawRect(QRectF(1, 1, width() - 2, height() - 2));
  }
}

void Reittipohja::resizeEvent(QResizeEvent* e) {
  kehys_.koko(width(), height());
  QWidget::resizeEvent(e);
}

void Reittipohja::wheelEvent(QWheelEvent* e) {
  const double lovet = e->angleDelta().y() / 120.0;
  if (lovet != 0) zoomaa(std::pow(kAskel, lovet), e->position());
  e->accept();
}

void Reittipohja::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) {
    painettu_ = edellinen_ = e->position();
    painettuna_ = true;
    vedetaan_ = false;
  }
  QWidget::mousePressEvent(e);
}

void Reittipohja::mouseMoveEvent(QMouseEvent* e) {
  if (painettuna_) {
    const QPointF d = e->position() - painettu_;
    if (!vedetaan_ && std::hypot(d.x(), d.y()) >= 4) {
      vedetaan_ = true;
      setCursor(Qt::ClosedHandCursor);
    }
    if (vedetaan_) {
      const QPointF s = e->position() - edellinen_;
      siirra(s.x(), s.y());
    }
    edellinen_ = e->position();
  }
}

void Reittipohja::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton && painettuna_) {
    painettuna_ = false;
    if (vedetaan_) {
      unsetCursor();
    } else {
      const int rivi = reitti().osuma(kehys_, {e->position().x(), e->position().y()});
      if (rivi >= 0) {
        korosta(rivi);
        emit riviValittu(rivi);
      }
    }
    vedetaan_ = false;
  }
}

void Reittipohja::keyPressEvent(QKeyEvent* e) {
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
      QWidget::keyPressEvent(e);
      return;
  }
  e->accept();
}

bool Reittipohja::event(QEvent* e) {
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

void Reittipohja::tallenna(const QString& polku) {
  const QString paate = QFileInfo(polku).suffix().toLower();
  const plot::Piirros d = piirros();
  const QString huom = huomautus();
  const double w = width(), h = height();
  const std::string nimi = QFile::encodeName(polku).toStdString();
  auto virhe = [&polku](const char* miksi) {
    return sheet::TiedostoVirhe("Kuvaa ei voitu tallentaa tiedostoon \"" + polku.toStdString() +
                                "\": " + miksi);
  };
  sheet::KirjoitaAtomisesti(nimi, [&](const std::string& valiaikainen) {
    const QString tmp = QFile::decodeName(valiaikainen.c_str());
    if (paate == QLatin1String("svg")) {
      {
        QSvgGenerator g;
        g.setFileName(tmp);
        g.setSize(QSize(width(), height()));
        g.setViewBox(QRectF(0, 0, w, h));
        g.setTitle(QStringLiteral("Reittikuva"));
        g.setDescription(Q(reitti_.kuvaus()));
        QPainter p;
        if (!p.begin(&g)) throw virhe("kuvaa ei voitu aloittaa");
        PiirraReittikuva(p, d, w, h, huom);
        if (!p.end()) throw virhe("kirjoitus epäonnistui");
      }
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
      QPainter p;
      if (!tiedosto.Avaa(valiaikainen) || !p.begin(&pdf)) throw virhe("kuvaa ei voitu aloittaa");
      const double k = std::min(pdf.width() / w, pdf.height() / h);
      p.scale(k, k);
      PiirraReittikuva(p, d, w, h, huom);
      if (!p.end()) throw virhe("kirjoitus epäonnistui");
      if (tiedosto.Valmis()) throw virhe("tiedosto jäi vajaaksi");
    } else {
      QImage kuva(QSize(width(), height()), QImage::Format_ARGB32_Premultiplied);
      kuva.fill(Qt::white);
      {
        QPainter p(&kuva);
        PiirraReittikuva(p, d, w, h, huom);
      }
      if (!kuva.save(tmp, "PNG")) throw virhe("kirjoitus epäonnistui");
      // A PNG file ends with its IEND chunk.
      if (!sheet::Loppu(valiaikainen, 12).starts_with(std::string_view("\0\0\0\0IEND", 8))) {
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
  setObjectName(QStringLiteral("Reittikuva"));
  setWindowTitle(QStringLiteral("Reittikuva"));
  setAccessibleName(QStringLiteral("Reittikuva"));
  setAttribute(Qt::WA_ShowWithoutActivating);

  pohja_ = new Reittipohja(laskenta, this);
  tiedot_ = new Tulosteksti(this);
  tiedot_->setObjectName(QStringLiteral("Reittitiedot"));
  tiedot_->setAccessibleName(QStringLiteral("Reitin tiedot"));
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
  sovitaToiminto->setShortcutContext(Qt::WidgetShortcut);
  connect(sovitaToiminto, &QAction::triggered, pohja_, [this] { pohja_->sovita(); });
  auto* tallennaToiminto = new QAction(QStringLiteral("Tallenna kuva…"), pohja_);
  connect(tallennaToiminto, &QAction::triggered, this, [this] { tallennaKuva(); });
  pohja_->addAction(sovitaToiminto);
  pohja_->addAction(tallennaToiminto);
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
      if (t.avattu) {
        kuva->pohja_->vanhentunut();
        kuva->pohja_->sovita();
      }
    });
  }
  connect(pohja_, &Reittipohja::reittiPaivitetty, this, [this] { paivitaTiedot(); });

  // Row selection both ways.
  connect(pohja_, &Reittipohja::riviValittu, this, [this](int rivi) {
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

void Reittikuva::laskentaMuuttui() {
  pohja_->vanhentunut();
  // Read at once while the window is open: one reading per command.
  if (isVisible()) pohja_->reitti();
}

void Reittikuva::paivitaTiedot() {
  const plot::Reitti& r = pohja_->reitti();
  QStringList rivit;
  for (const std::string& t : r.tiedot()) rivit << Q(t);
  tiedot_->setText(rivit.join(u'\n'));
  tiedot_->setAccessibleDescription(rivit.join(u' '));
}

void Reittikuva::avaa() {
  if (isVisible()) {
    raise();
    activateWindow();
    return;
  }
  pohja_->vanhentunut();
  pohja_->reitti();
  if (!sijoitettu_) {
    // Beside the main window where the screen has room, else over its right part.
    sijoitettu_ = true;
    if (const QWidget* w = parentWidget()) {
      const QRect p = w->frameGeometry();
      const QRect ruutu = w->screen() ? w->screen()->availableGeometry() : QRect();
      QPoint kohta(p.right() + 8, p.top());
      if (ruutu.isValid()) {
        if (kohta.x() + width() > ruutu.right())
          kohta.setX(std::max(ruutu.left(), ruutu.right() - width()));
        if (kohta.y() + height() > ruutu.bottom())
          kohta.setY(std::max(ruutu.top(), ruutu.bottom() - height()));
      }
      move(kohta);
    }
  }
  show();
  pohja_->sovita();
}

void Reittikuva::tallennaKuva() {
  ohjain_.run(Dispatcher::Handler{
      QStringLiteral("Tallennakuva1Click"), [this] {
        Tiedostokomennot::Kysely k;
        k.tallennus = true;
        k.otsikko = QStringLiteral("Tallenna kuva");
        k.kansio = kansio_.isEmpty() ? QDir::homePath() : kansio_;
        k.suodatin = QStringLiteral("PNG-kuvat (*.png);;SVG-kuvat (*.svg);;PDF-tiedostot (*.pdf)");
        k.paate = QStringLiteral("png");
        k.ehdotus = QStringLiteral("reittikuva.png");
        const QString polku =
            valitsin_ ? valitsin_(this, k) : Tiedostokomennot::Tiedostodialogi(this, k);
        if (polku.isEmpty()) return;
        kansio_ = QFileInfo(polku).absolutePath();
        pohja_->tallenna(polku);
      }});
}
