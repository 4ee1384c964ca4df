#include "ui/paalomake.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <iterator>

#include "print/printcommand.h"
#include "sheet/ilmoitus.h"
#include "sheet/komentaja.h"
#include "sheet/sheet.h"
#include "sheet/taulukko.h"
#include "ui/aboutbox.h"
#include "ui/etappitaulukko.h"
#include "ui/havaintoikkuna.h"
#include "ui/kuvat.h"
#include "ui/maskedit.h"
#include "ui/ohjelomake.h"
#include "ui/reittikuva.h"
#include "ui/saavutettavuus.h"
#include "ui/sovellus.h"
#include "ui/tiedostokomennot.h"

namespace {

using sheet::Command;
using sheet::Field;
using Kind = Dispatcher::Kind;

// The window's client area below the menu, where the panel lies at the top, the leg table
// below it and the status bar at the bottom. The panel follows the width; the table keeps
// its place and size.
class Keskusta : public QWidget {
 public:
  using QWidget::QWidget;
  QWidget* paneeli = nullptr;
  int paneelinKorkeus = 0;

 protected:
  void resizeEvent(QResizeEvent* e) override {
    QWidget::resizeEvent(e);
    if (paneeli) paneeli->resize(width(), paneelinKorkeus);
  }
};

// The hemisphere lists' items are 13 pixels high (scaled).
class RivinKorkeus : public QStyledItemDelegate {
 public:
  RivinKorkeus(int korkeus, QObject* parent) : QStyledItemDelegate(parent), korkeus_(korkeus) {}
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    return {QStyledItemDelegate::sizeHint(option, index).width(), korkeus_};
  }

 private:
  int korkeus_;
};

// Column widths of the leg table, columns 0 to 15.
constexpr int kSarakeleveys[sheet::kColumns] = {36, 40, 40, 37, 37, 38, 38, 36,
                                                36, 35, 63, 65, 25, 39, 38, 39};

struct Otsikko {
  const char* nimi;
  int vasen;
  const char* teksti;
  bool punainen;  // maroon rather than the window text colour
};

// The labels of the column headings above the leg table, at top 165, by column; their
// texts are sheet::kSarakeotsikot.
struct Sarakeotsikko {
  const char* nimi;
  int vasen;
  bool punainen;
};
constexpr Sarakeotsikko kSarakeotsikkoLabelit[sheet::kColumns] = {
    {"Label18", 8, false},   {"Label19", 42, false},  {"Label20", 92, false},
    {"Label21", 128, false}, {"Label22", 159, false}, {"Label23", 200, false},
    {"Label24", 246, false}, {"Label25", 285, false}, {"Label26", 318, false},
    {"Label27", 356, false}, {"Label28", 392, false}, {"Label29", 456, false},
    {"Label12", 518, false}, {"Label1", 546, true},   {"Label11", 586, true},
    {"Label13", 626, true}};

// The labels above the leg fields, at top 53.
constexpr Otsikko kKenttaotsikot[] = {
    {"Label2", 226, "Aika", false},  {"Label3", 256, "Matka", false},
    {"Label4", 294, "nop.", false},  {"Label5", 328, "KS", false},
    {"Label6", 358, "eks.", false},  {"Label7", 384, "eranto", false},
    {"Label8", 422, "sorto", false}, {"Label9", 456, "VS", false},
    {"Label10", 488, "VN", false}};

// A masked field of the panel: left, top, width, start text, tool tip (its name and mask:
// sheet::Kentta).
struct Kentta {
  Field kentta;
  int vasen, yla, leveys;
  const char* alku;
  const char* vihje;
};

}  // namespace

Paalomake::Paalomake(QWidget* parent) : QMainWindow(parent) {
  // The program's own accessible interfaces before any control exists.
  AsennaSaavutettavuus();
  skaala_ = LomakkeenSkaala();
  rakenna();
  NimeaOhjaimet(this);
}

Paalomake::~Paalomake() = default;

int Paalomake::S(int px) const {
  return qRound(px * skaala_);
}

void Paalomake::rakenna() {
  setObjectName(QStringLiteral("Paalomake"));
  setWindowTitle(QStringLiteral("Ruvelo"));
  setWindowIcon(OhjelmanKuvake());
  const QFont fontti = LomakkeenFontti();
  setFont(fontti);
  QFont lihava = fontti;
  lihava.setBold(true);

  ohjain_ = std::make_unique<Dispatcher>(this);
  ohjain_->setCaption(SovelluksenOtsikko(QCoreApplication::applicationFilePath()));

  // Menu bar and status bar keep the system's fonts.
  menuBar()->setFont(QApplication::font(menuBar()));
  statusBar()->setFont(QApplication::font(statusBar()));

  auto* keskusta = new Keskusta(this);
  keskusta->setObjectName(QStringLiteral("Asiakasalue"));
  setCentralWidget(keskusta);

  auto* paneeli = new QFrame(keskusta);
  paneeli->setObjectName(QStringLiteral("Panel1"));
  paneeli->setFrameStyle(QFrame::Panel | QFrame::Raised);
  paneeli->setLineWidth(1);
  paneeli->setGeometry(0, 0, S(681), S(185));
  keskusta->paneeli = paneeli;
  keskusta->paneelinKorkeus = S(185);

  // Frames, below everything else and transparent to the mouse.
  auto kehys = [&](const char* nimi, int x, int y, int w, int h, int tyyli) {
    auto* f = new QFrame(paneeli);
    f->setObjectName(QString::fromLatin1(nimi));
    f->setFrameStyle(tyyli);
    f->setLineWidth(1);
    f->setGeometry(S(x), S(y), S(w), S(h));
    f->setAttribute(Qt::WA_TransparentForMouseEvents);
  };
  kehys("Bevel1", 8, 45, 201, 100, QFrame::Box | QFrame::Sunken);
  kehys("Bevel2", 216, 45, 377, 50, QFrame::Panel | QFrame::Sunken);
  kehys("Bevel3", 248, 104, 225, 41, QFrame::Panel | QFrame::Sunken);

  // Labels, never focused, each given the room its place in the layout leaves it (up to the
  // next label or control on its line), which its text fits; the text at the top left, as
  // a label sized to its text would show it.
  auto otsikko = [&](const char* nimi, int x, int y, int w, int h, const QString& teksti,
                     const QFont& f, const QColor& vari) {
    auto* l = new QLabel(teksti, paneeli);
    l->setObjectName(QString::fromLatin1(nimi));
    l->setTextFormat(Qt::PlainText);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    l->setFont(f);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, vari);
    l->setPalette(p);
    l->setGeometry(S(x), S(y), S(w), S(h));
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    return l;
  };
  const QColor tekstiVari = palette().color(QPalette::WindowText);
  QFont paaotsikko = lihava;
  paaotsikko.setPointSize(10);
  otsikko("Paaotsikko", 288, 9, 120, 20, QStringLiteral("RUVELO"), paaotsikko, QColor(0, 0, 128));
  otsikko("Lahtootsikko", 8, 29, 200, 16, QStringLiteral("Lähtöpaikka"), lihava, tekstiVari);
  otsikko("Latiotsikko", 24, 53, 104, 16, QStringLiteral("Latitudi"), fontti, tekstiVari);
  otsikko("Longiotsikko", 128, 53, 78, 16, QStringLiteral("Longitudi"), fontti, tekstiVari);
  // Above the leg fields up to the accept-leg button; above the table to the panel's edge.
  constexpr int kenttaotsikot = std::size(kKenttaotsikot);
  for (int i = 0; i < kenttaotsikot; ++i) {
    const Otsikko& o = kKenttaotsikot[i];
    const int oikea = i + 1 < kenttaotsikot ? kKenttaotsikot[i + 1].vasen : 520;
    otsikko(o.nimi, o.vasen, 53, oikea - o.vasen, 16, QString::fromUtf8(o.teksti), fontti,
            tekstiVari);
  }
  for (int i = 0; i < sheet::kColumns; ++i) {
    const Sarakeotsikko& o = kSarakeotsikkoLabelit[i];
    const int oikea = i + 1 < sheet::kColumns ? kSarakeotsikkoLabelit[i + 1].vasen : 680;
    otsikko(o.nimi, o.vasen, 165, oikea - o.vasen, 19,
            QString::fromUtf8(sheet::kSarakeotsikot[static_cast<std::size_t>(i)]), lihava,
            o.punainen ? QColor(128, 0, 0) : tekstiVari);
  }

  // The controls, in tab order.
  auto maski = [&](const Kentta& k) {
    const sheet::Kenttatieto& tieto = sheet::Kentta(k.kentta);
    auto* m = new MaskEdit(QString::fromLatin1(tieto.maski), QString::fromLatin1(k.alku), paneeli);
    m->setObjectName(QString::fromLatin1(tieto.nimi));
    m->setGeometry(S(k.vasen), S(k.yla), S(k.leveys), S(21));
    // The fields are as narrow as their digits: the text may use the whole width inside
    // the frame.
    m->setTextMargins(-2, 0, -2, 0);
    if (k.vihje) {
      m->setToolTip(QString::fromUtf8(k.vihje));
      m->setToolTipDuration(2500);
    }
    ohjaimet_.maskit[static_cast<int>(k.kentta)] = m;
    return m;
  };
  auto* listatyyli = new KapeaLista(S(13));
  listatyyli->setParent(this);
  auto lista = [&](const char* nimi, int x, const QStringList& kohdat) {
    auto* c = new Valintalista(paneeli);
    c->setStyle(listatyyli);
    c->setObjectName(QString::fromLatin1(nimi));
    c->setFocusPolicy(Qt::StrongFocus);
    c->addItems(kohdat);
    c->setItemDelegate(new RivinKorkeus(S(13), c));
    c->setCurrentIndex(-1);
    c->setGeometry(S(x), S(69), S(33), S(21));
    return c;
  };
  auto nappi = [&](const char* nimi, const QString& teksti, int x, int y, int w,
                   const char* vihje) {
    auto* b = new QPushButton(teksti, paneeli);
    b->setObjectName(QString::fromLatin1(nimi));
    b->setFocusPolicy(Qt::StrongFocus);
    b->setAutoDefault(false);
    b->setGeometry(S(x), S(y), S(w), S(25));
    if (vihje) {
      b->setToolTip(QString::fromUtf8(vihje));
      b->setToolTipDuration(2500);
    }
    return b;
  };

  MaskEdit* lahtolatias = maski({Field::Lahtolatias, 16, 69, 25, "00", nullptr});
  MaskEdit* lahtolatimin = maski({Field::Lahtolatimin, 40, 69, 33, "00,0", nullptr});
  QComboBox* latiBox = lista("LatiBox", 72, {QStringLiteral("N"), QStringLiteral("S")});
  MaskEdit* lahtolonas = maski({Field::Lahtolonas, 112, 69, 25, "000", nullptr});
  MaskEdit* lahtolonmin = maski({Field::Lahtolonmin, 136, 69, 33, "00,0", nullptr});
  QComboBox* longiBox = lista("LongiBox", 168, {QStringLiteral("E"), QStringLiteral("W")});
  QPushButton* oklahto = nappi("Oklahto", QStringLiteral("OK"), 72, 101, 65, "Hyväksy lähtöpaikka");
  MaskEdit* aikaruutu = maski({Field::Aikaruutu, 224, 69, 33, "0000", "Tunnit ja minuutit"});
  MaskEdit* matkaruutu = maski({Field::Matkaruutu, 256, 69, 33, "00,0", nullptr});
  auto* nopeusruutu = new Lukukentta(QStringLiteral("0,0"), paneeli);
  nopeusruutu->setObjectName(QStringLiteral("Nopeusruutu"));
  nopeusruutu->setReadOnly(true);
  nopeusruutu->setGeometry(S(288), S(69), S(33), S(21));
  nopeusruutu->setTextMargins(-2, 0, -2, 0);
  nopeusruutu->setToolTip(QStringLiteral("Arvoa ei anneta"));
  nopeusruutu->setToolTipDuration(2500);
  MaskEdit* kompassiruutu = maski({Field::Kompassiruutu, 320, 69, 33, "0", nullptr});
  MaskEdit* eksymaruutu = maski({Field::Eksymaruutu, 352, 69, 33, "0", nullptr});
  MaskEdit* erantoruutu = maski({Field::Erantoruutu, 384, 69, 33, "0", nullptr});
  MaskEdit* sortoruutu = maski({Field::Sortoruutu, 416, 69, 33, "0", nullptr});
  MaskEdit* virsuruutu = maski({Field::Virsuruutu, 448, 69, 33, "0", nullptr});
  MaskEdit* virnoruutu = maski({Field::Virnoruutu, 480, 69, 33, "0,0", nullptr});
  QPushButton* okarvotnappi =
      nappi("Okarvotnappi", QStringLiteral("OK"), 520, 64, 65, "Hyväksy arvot");
  QPushButton* laskenappi = nappi("Laskenappi", QStringLiteral("&Laske"), 256, 112, 65, nullptr);
  QPushButton* perunappi = nappi("Perunappi", QStringLiteral("&Peru"), 328, 112, 65, nullptr);
  QPushButton* suljenappi = nappi("Suljenappi", QStringLiteral("&Sulje"), 592, 112, 81, nullptr);
  QPushButton* lopetanappi =
      nappi("Lopetanappi", QStringLiteral("&Lopeta"), 400, 112, 65, "Lopeta laskenta");
  for (QPushButton* b : {oklahto, okarvotnappi}) {
    b->setIcon(OkKuvake());
    b->setIconSize(QSize(18, 18));
  }
  suljenappi->setIcon(SuljeKuvake());
  suljenappi->setIconSize(QSize(18, 18));
  ensimmainen_ = lahtolatias;

  // The leg table.
  QStringList sarakeotsikot;
  for (const char* o : sheet::kSarakeotsikot) sarakeotsikot << QString::fromUtf8(o);
  auto* taulukko = new Etappitaulukko(sarakeotsikot, keskusta);
  taulukko->setObjectName(QStringLiteral("StringGrid1"));
  taulukko->setGeometry(0, S(184), S(681), S(129));
  taulukko->setFont(Etappitaulukko::Fontti(fontti));
  taulukko->horizontalHeader()->hide();
  taulukko->verticalHeader()->hide();
  taulukko->horizontalHeader()->setMinimumSectionSize(1);
  taulukko->verticalHeader()->setMinimumSectionSize(1);
  taulukko->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  taulukko->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // A section holds the cell and the one-pixel line after it.
  taulukko->verticalHeader()->setDefaultSectionSize(S(20) + 1);
  for (int c = 0; c < sheet::kColumns; ++c) taulukko->setColumnWidth(c, S(kSarakeleveys[c]) + 1);
  taulukko->setShowGrid(true);
  taulukko->setGridStyle(Qt::SolidLine);
  taulukko->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  taulukko->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  taulukko->setEditTriggers(QAbstractItemView::NoEditTriggers);
  taulukko->setSelectionMode(QAbstractItemView::ContiguousSelection);
  taulukko->setSelectionBehavior(QAbstractItemView::SelectItems);
  taulukko->setTabKeyNavigation(false);
  taulukko->setAutoScroll(false);
  taulukko->setWordWrap(false);
  taulukko->setTextElideMode(Qt::ElideNone);
  taulukko->setCornerButtonEnabled(false);
  taulukko->setFocusPolicy(Qt::StrongFocus);
  QPalette taustat = taulukko->palette();
  taustat.setColor(QPalette::Base, QColor(214, 227, 243));
  taulukko->setPalette(taustat);

  // Status bar: one panel across the whole bar.
  statusBar()->setObjectName(QStringLiteral("StatusBar1"));
  statusBar()->setFixedHeight(S(20));
  statusBar()->setSizeGripEnabled(true);
  auto* tila = new QLabel(statusBar());
  tila->setObjectName(QStringLiteral("StatusBar1Panel0"));
  tila->setTextFormat(Qt::PlainText);
  tila->setMinimumWidth(S(50));
  statusBar()->addWidget(tila, 1);
  // Announces to screen readers what the commands did.
  ilmoittaja_ = new Ilmoittaja(statusBar());
  ilmoittaja_->setObjectName(QStringLiteral("Ilmoittaja"));

  // Menu.
  menuBar()->setObjectName(QStringLiteral("MainMenu1"));
  QMenu* ohjelma = menuBar()->addMenu(QStringLiteral("Ohjelma"));
  ohjelma->setObjectName(QStringLiteral("Ohjelma1"));
  QAction* sulje1 = ohjelma->addAction(QStringLiteral("&Sulje"));
  sulje1->setObjectName(QStringLiteral("Sulje1"));
  QAction* tulosta = ohjelma->addAction(QStringLiteral("Tulosta laskenta"));
  tulosta->setObjectName(QStringLiteral("Tulostalaskenta1"));
  tulosta->setEnabled(false);
  QMenu* info = menuBar()->addMenu(QStringLiteral("Info"));
  info->setObjectName(QStringLiteral("Info1"));
  QAction* ohjeet1 = info->addAction(QStringLiteral("&Ohjeet"));
  ohjeet1->setObjectName(QStringLiteral("Ohjeet1"));
  QAction* tiedot1 = info->addAction(QStringLiteral("&Tiedot"));
  tiedot1->setObjectName(QStringLiteral("Tiedot1"));

  // The sheet behind the window.
  ohjaimet_.nopeus = nopeusruutu;
  ohjaimet_.latiBox = latiBox;
  ohjaimet_.longiBox = longiBox;
  ohjaimet_.taulukko = taulukko->malli();
  ohjaimet_.tila = tila;
  ohjaimet_.napit[static_cast<int>(Command::Okarvotnappi)] = okarvotnappi;
  ohjaimet_.napit[static_cast<int>(Command::Laskenappi)] = laskenappi;
  ohjaimet_.napit[static_cast<int>(Command::Perunappi)] = perunappi;
  ohjaimet_.napit[static_cast<int>(Command::Lopetanappi)] = lopetanappi;
  ohjaimet_.tulosta = tulosta;
  nakyma_ = std::make_unique<IkkunaNakyma>(ohjaimet_);
  laskenta_ = std::make_unique<sheet::Laskenta>(*nakyma_);
  // Every command of the sheet runs through the command runner.
  komentaja_ = std::make_unique<sheet::Komentaja>(*laskenta_, *nakyma_);
  tiedostot_ = new Tiedostokomennot(this, *komentaja_, *ohjain_);
  const sheet::Kaytettavyys tilat = komentaja_->Kaytettavissa();
  tiedostot_->lisaaValikkoon(ohjelma, tilat);
  // The route plot, below the file commands.
  ohjelma->addSeparator();
  QAction* reittikuva1 = ohjelma->addAction(QStringLiteral("&Reittikuva"));
  reittikuva1->setObjectName(QStringLiteral("Reittikuva1"));
  reittikuva1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
  havainto_ = new Havaintokomento(this, *komentaja_, *ohjain_);
  havainto_->lisaaValikkoon(ohjelma, tilat);
  komentaja_->Kuuntele([this](const sheet::Tiedote&) { paivitaValikot(); });
  sheet::Komentaja* k = komentaja_.get();

  // Event wiring: each handler named as the sheet's command it runs.
  using H = Dispatcher::Handler;
  using T = sheet::Toiminto;
  Dispatcher& d = *ohjain_;
  auto exit = [k](T t) {
    return H{QString::fromLatin1(sheet::ToiminnonNimi(t)), [k, t] { k->Aja(t); }};
  };
  // A command whose outcome is announced to screen readers once it has run.
  auto ilmoittaen = [this, k](T t, sheet::Ilmoitettava mika) {
    return H{QString::fromLatin1(sheet::ToiminnonNimi(t)), [this, k, t, mika] {
               k->Aja(t);
               ilmoittaja_->ilmoita(QString::fromStdString(
                   sheet::Ilmoitus(mika, *nakyma_, ohjaimet_.tila->text().toStdString())));
             }};
  };
  using I = sheet::Ilmoitettava;
  d.addControl(lahtolatias, Kind::Field, true, exit(T::LahtolatiasExit));
  d.addControl(lahtolatimin, Kind::Field, true, exit(T::LahtolatiminExit));
  d.addControl(latiBox, Kind::List, true);
  d.addControl(lahtolonas, Kind::Field, true, exit(T::LahtolonasExit));
  d.addControl(lahtolonmin, Kind::Field, true, exit(T::LahtolonminExit));
  d.addControl(longiBox, Kind::List, true);
  d.addControl(oklahto, Kind::Button, true);
  d.addControl(aikaruutu, Kind::Field, true, exit(T::AikaruutuExit));
  d.addControl(matkaruutu, Kind::Field, true, exit(T::MatkaruutuExit));
  d.addControl(nopeusruutu, Kind::Field, true, exit(T::NopeusruutuExit));
  d.addControl(kompassiruutu, Kind::Field, true, exit(T::KompassiruutuExit));
  d.addControl(eksymaruutu, Kind::Field, true, exit(T::EksymaruutuExit));
  d.addControl(erantoruutu, Kind::Field, true, exit(T::ErantoruutuExit));
  d.addControl(sortoruutu, Kind::Field, true, exit(T::SortoruutuExit));
  d.addControl(virsuruutu, Kind::Field, true, exit(T::VirsuruutuExit));
  d.addControl(virnoruutu, Kind::Field, true, exit(T::VirnoruutuExit));
  d.addControl(okarvotnappi, Kind::Button, true, {}, exit(T::OkarvotnappiEnter));
  d.addControl(laskenappi, Kind::Button, true);
  d.addControl(perunappi, Kind::Button, true);
  d.addControl(suljenappi, Kind::Button, true);
  d.addControl(lopetanappi, Kind::Button, true);
  d.addControl(taulukko, Kind::Grid, false);
  d.applyTabOrder();

  // Buttons in the order they were created.
  d.addButton(oklahto, ilmoittaen(T::OklahtoClick, I::Lahto));
  d.addButton(okarvotnappi, ilmoittaen(T::OkarvotnappiClick, I::Etappi));
  d.addButton(laskenappi, ilmoittaen(T::LaskenappiClick, I::Laske));
  d.addButton(perunappi, ilmoittaen(T::PerunappiClick, I::Peru));
  d.addButton(suljenappi, H{QStringLiteral("Suljenappi"), [this] { close(); }});
  d.addButton(lopetanappi, ilmoittaen(T::LopetanappiClick, I::Lopeta));
  d.setDefaultButton(oklahto);

  connect(lahtolatias, &MaskEdit::maskTextChanged, this,
          [&d, exit] { d.run(exit(T::LahtolatiasChange)); });
  connect(sulje1, &QAction::triggered, this, [this] {
    ohjain_->run(H{QStringLiteral("Sulje1Click"), [this] { Sulje1Click(); }});
  });
  connect(tulosta, &QAction::triggered, this, [this] {
    ohjain_->run(H{QStringLiteral("Tulostalaskenta1Click"), [this] { Tulostalaskenta1Click(); }});
  });
  connect(ohjeet1, &QAction::triggered, this, [this] {
    ohjain_->run(H{QStringLiteral("Ohjeet1Click"), [this] { Ohjeet1Click(); }});
  });
  connect(tiedot1, &QAction::triggered, this, [this] {
    ohjain_->run(H{QStringLiteral("Tiedot1Click"), [this] { Tiedot1Click(); }});
  });
  connect(reittikuva1, &QAction::triggered, this, [this] {
    ohjain_->run(H{QStringLiteral("Reittikuva1Click"), [this] { Reittikuva1Click(); }});
  });

  // Size and place: the client area below the menu is laid out for 681 × 335; the outer
  // size, 689 × 381, is centred on the screen.
  resize(S(681), menuBar()->sizeHint().height() + S(335));
  if (const QScreen* ruutu = screen()) {
    const QRect r = ruutu->geometry();
    move(r.x() + qMax(0, (r.width() - S(689)) / 2), r.y() + qMax(0, (r.height() - S(381)) / 2));
  }

  d.run(H{QStringLiteral("FormCreate"), [k] { k->Luo(); }});
}

void Paalomake::liitaIkkunat(AboutBox* about, Ohjelomake* ohjeet) {
  about_ = about;
  ohjeet_ = ohjeet;
}

bool Paalomake::event(QEvent* e) {
  const bool tulos = QMainWindow::event(e);
  // When the window first becomes active the focus goes to the first field, its text
  // selected as on arrival by the keyboard.
  if (e->type() == QEvent::WindowActivate && !aktivoitu_) {
    aktivoitu_ = true;
    if (ensimmainen_->hasFocus()) ensimmainen_->clearFocus();
    ensimmainen_->setFocus(Qt::TabFocusReason);
  }
  return tulos;
}

void Paalomake::changeEvent(QEvent* e) {
  if (e->type() == QEvent::LocaleChange) PaivitaDesimaalierotin();
  QMainWindow::changeEvent(e);
}

void Paalomake::closeEvent(QCloseEvent* e) {
  // Closing ends the program at once, without a question, whatever else is open.
  e->accept();
  if (ohjeet_) ohjeet_->hide();
  emit suljettu();
}

void Paalomake::Sulje1Click() {
  close();
}

void Paalomake::Tulostalaskenta1Click() {
  print::Tulostalaskenta1Click(this, *laskenta_);
}

void Paalomake::Ohjeet1Click() {
  if (ohjeet_) ohjeet_->nayta();
}

void Paalomake::Tiedot1Click() {
  if (about_) about_->exec();
}

void Paalomake::Reittikuva1Click() {
  // Made at the first opening, so that starting the program does not pay for it.
  if (!reittikuva_) {
    reittikuva_ = new Reittikuva(*laskenta_, ohjaimet_.taulukko,
                                 findChild<QAbstractItemView*>(QStringLiteral("StringGrid1")),
                                 komentaja_.get(), *ohjain_, this);
  }
  reittikuva_->avaa();
}

void Paalomake::paivitaValikot() {
  const sheet::Kaytettavyys tilat = komentaja_->Kaytettavissa();
  tiedostot_->naytaTilat(tilat);
  havainto_->naytaTila(tilat);
}

Reittikuva* Paalomake::reittikuva() const {
  return reittikuva_;
}
