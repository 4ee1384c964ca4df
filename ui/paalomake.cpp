#include "ui/paalomake.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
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
#include <cmath>
#include <iterator>
#include <optional>
#include <vector>

#include "lahteet/lahdemaaritys.h"
#include "lahteet/tallentaja.h"
#include "nav/errors.h"
#include "print/printcommand.h"
#include "sheet/ilmoitus.h"
#include "sheet/komentaja.h"
#include "sheet/sheet.h"
#include "sheet/taulukko.h"
#include "ui/aboutbox.h"
#include "ui/etappitaulukko.h"
#include "ui/havaintoikkuna.h"
#include "ui/instrumenttidialogi.h"
#include "ui/instrumenttiohjain.h"
#include "ui/instrumenttipaneeli.h"
#include "ui/kuvat.h"
#include "ui/maskedit.h"
#include "ui/ohjelomake.h"
#include "ui/reittikuva.h"
#include "ui/saavutettavuus.h"
#include "ui/sovellus.h"
#include "ui/tiedostokomennot.h"
#include "ui/vahtipaneeli.h"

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

// The panel's controls, in the order they are made, which is also their tab order.
enum class Laji { Maski, Lukukentta, Lista, Nappi };
enum class Kuvake { Ei, Ok, Sulje };

struct Ohjain {
  Laji laji;
  Field kentta = Field::Lahtolatias;  // a field or a list: named and masked as sheet::Kentta
  const char* nimi = nullptr;         // a button's name
  int vasen = 0, yla = 69, leveys = 33;
  // A field's start text, a button's caption; a list's two items.
  const char* teksti = nullptr;
  const char* toinen = nullptr;
  const char* vihje = nullptr;  // tool tip
  Kuvake kuvake = Kuvake::Ei;
  // A button's commands of the sheet: when it gains the focus, when it is clicked (none:
  // the close button), and what is announced after the click.
  std::optional<sheet::Toiminto> tullessa = std::nullopt;
  std::optional<sheet::Toiminto> painettaessa = std::nullopt;
  sheet::Ilmoitettava ilmoitus = sheet::Ilmoitettava::Lahto;
  std::optional<Command> komento = std::nullopt;  // a button that the sheet switches on and off
};

using T = sheet::Toiminto;
using I = sheet::Ilmoitettava;
constexpr Ohjain kOhjaimet[] = {
    {.laji = Laji::Maski, .kentta = Field::Lahtolatias, .vasen = 16, .leveys = 25, .teksti = "00"},
    {.laji = Laji::Maski, .kentta = Field::Lahtolatimin, .vasen = 40, .teksti = "00,0"},
    {.laji = Laji::Lista, .kentta = Field::LatiBox, .vasen = 72, .teksti = "N", .toinen = "S"},
    {.laji = Laji::Maski, .kentta = Field::Lahtolonas, .vasen = 112, .leveys = 25, .teksti = "000"},
    {.laji = Laji::Maski, .kentta = Field::Lahtolonmin, .vasen = 136, .teksti = "00,0"},
    {.laji = Laji::Lista, .kentta = Field::LongiBox, .vasen = 168, .teksti = "E", .toinen = "W"},
    {.laji = Laji::Nappi,
     .nimi = "Oklahto",
     .vasen = 72,
     .yla = 101,
     .leveys = 65,
     .teksti = "OK",
     .vihje = "Hyväksy lähtöpaikka",
     .kuvake = Kuvake::Ok,
     .painettaessa = T::OklahtoClick,
     .ilmoitus = I::Lahto},
    {.laji = Laji::Maski,
     .kentta = Field::Aikaruutu,
     .vasen = 224,
     .teksti = "0000",
     .vihje = "Tunnit ja minuutit"},
    {.laji = Laji::Maski, .kentta = Field::Matkaruutu, .vasen = 256, .teksti = "00,0"},
    {.laji = Laji::Lukukentta,
     .kentta = Field::Nopeusruutu,
     .vasen = 288,
     .teksti = "0,0",
     .vihje = "Arvoa ei anneta"},
    {.laji = Laji::Maski, .kentta = Field::Kompassiruutu, .vasen = 320, .teksti = "0"},
    {.laji = Laji::Maski, .kentta = Field::Eksymaruutu, .vasen = 352, .teksti = "0"},
    {.laji = Laji::Maski, .kentta = Field::Erantoruutu, .vasen = 384, .teksti = "0"},
    {.laji = Laji::Maski, .kentta = Field::Sortoruutu, .vasen = 416, .teksti = "0"},
    {.laji = Laji::Maski, .kentta = Field::Virsuruutu, .vasen = 448, .teksti = "0"},
    {.laji = Laji::Maski, .kentta = Field::Virnoruutu, .vasen = 480, .teksti = "0,0"},
    {.laji = Laji::Nappi,
     .nimi = "Okarvotnappi",
     .vasen = 520,
     .yla = 64,
     .leveys = 65,
     .teksti = "OK",
     .vihje = "Hyväksy arvot",
     .kuvake = Kuvake::Ok,
     .tullessa = T::OkarvotnappiEnter,
     .painettaessa = T::OkarvotnappiClick,
     .ilmoitus = I::Etappi,
     .komento = Command::Okarvotnappi},
    {.laji = Laji::Nappi,
     .nimi = "Laskenappi",
     .vasen = 256,
     .yla = 112,
     .leveys = 65,
     .teksti = "&Laske",
     .painettaessa = T::LaskenappiClick,
     .ilmoitus = I::Laske,
     .komento = Command::Laskenappi},
    {.laji = Laji::Nappi,
     .nimi = "Perunappi",
     .vasen = 328,
     .yla = 112,
     .leveys = 65,
     .teksti = "&Peru",
     .painettaessa = T::PerunappiClick,
     .ilmoitus = I::Peru,
     .komento = Command::Perunappi},
    {.laji = Laji::Nappi,
     .nimi = "Suljenappi",
     .vasen = 592,
     .yla = 112,
     .leveys = 81,
     .teksti = "&Sulje",
     .kuvake = Kuvake::Sulje},
    {.laji = Laji::Nappi,
     .nimi = "Lopetanappi",
     .vasen = 400,
     .yla = 112,
     .leveys = 65,
     .teksti = "&Lopeta",
     .vihje = "Lopeta laskenta",
     .painettaessa = T::LopetanappiClick,
     .ilmoitus = I::Lopeta,
     .komento = Command::Lopetanappi},
};

// The frames of the panel: name, left, top, width, height, style.
struct Kehys {
  const char* nimi;
  int x, y, w, h, tyyli;
};
constexpr Kehys kKehykset[] = {{"Bevel1", 8, 45, 201, 100, QFrame::Box | QFrame::Sunken},
                               {"Bevel2", 216, 45, 377, 50, QFrame::Panel | QFrame::Sunken},
                               {"Bevel3", 248, 104, 225, 41, QFrame::Panel | QFrame::Sunken}};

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

  ohjain_ = std::make_unique<Dispatcher>(this);
  ohjain_->setCaption(SovelluksenOtsikko(QCoreApplication::applicationFilePath()));

  // Menu bar and status bar keep the system's fonts.
  menuBar()->setFont(QApplication::font(menuBar()));
  statusBar()->setFont(QApplication::font(statusBar()));

  auto* keskusta = new Keskusta(this);
  keskusta->setObjectName(QStringLiteral("Asiakasalue"));
  setCentralWidget(keskusta);

  QWidget* paneeli = rakennaPaneeli(keskusta, fontti);
  const std::vector<QWidget*> ohjaimet = rakennaOhjaimet(paneeli);
  Etappitaulukko* taulukko = rakennaTaulukko(keskusta, fontti);
  rakennaTilarivi();
  Valikko valikko = rakennaValikko();
  sidoLaskentaan(taulukko, valikko);
  sidoTapahtumat(ohjaimet, taulukko, valikko);
  sijoita();

  ohjain_->run(Dispatcher::Handler{QStringLiteral("FormCreate"), [this] { komentaja_->Luo(); }});
}

QWidget* Paalomake::rakennaPaneeli(QWidget* keskusta, const QFont& fontti) {
  auto* paneeli = new QFrame(keskusta);
  paneeli->setObjectName(QStringLiteral("Panel1"));
  paneeli->setFrameStyle(QFrame::Panel | QFrame::Raised);
  paneeli->setLineWidth(1);
  paneeli->setGeometry(0, 0, S(681), S(185));
  auto* alue = static_cast<Keskusta*>(keskusta);
  alue->paneeli = paneeli;
  alue->paneelinKorkeus = S(185);

  // Frames, below everything else and transparent to the mouse.
  for (const Kehys& k : kKehykset) {
    auto* f = new QFrame(paneeli);
    f->setObjectName(QString::fromLatin1(k.nimi));
    f->setFrameStyle(k.tyyli);
    f->setLineWidth(1);
    f->setGeometry(S(k.x), S(k.y), S(k.w), S(k.h));
    f->setAttribute(Qt::WA_TransparentForMouseEvents);
  }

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
  };
  QFont lihava = fontti;
  lihava.setBold(true);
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
  return paneeli;
}

std::vector<QWidget*> Paalomake::rakennaOhjaimet(QWidget* paneeli) {
  auto vihje = [](QWidget* w, const char* teksti) {
    if (!teksti) return;
    w->setToolTip(QString::fromUtf8(teksti));
    w->setToolTipDuration(2500);
  };
  auto* listatyyli = new KapeaLista(S(13));
  listatyyli->setParent(this);
  std::vector<QWidget*> ohjaimet;
  for (const Ohjain& o : kOhjaimet) {
    const QString nimi = QString::fromLatin1(o.nimi ? o.nimi : sheet::KentanNimi(o.kentta));
    QWidget* w = nullptr;
    switch (o.laji) {
      case Laji::Maski: {
        auto* m = new MaskEdit(QString::fromLatin1(sheet::Kentta(o.kentta).maski),
                               QString::fromLatin1(o.teksti), paneeli);
        ohjaimet_.maskit[static_cast<int>(o.kentta)] = m;
        w = m;
        break;
      }
      case Laji::Lukukentta: {
        auto* l = new Lukukentta(QString::fromLatin1(o.teksti), paneeli);
        l->setReadOnly(true);
        ohjaimet_.nopeus = l;
        w = l;
        break;
      }
      case Laji::Lista: {
        auto* c = new Valintalista(paneeli);
        c->setStyle(listatyyli);
        c->setFocusPolicy(Qt::StrongFocus);
        c->addItems({QString::fromLatin1(o.teksti), QString::fromLatin1(o.toinen)});
        c->setItemDelegate(new RivinKorkeus(S(13), c));
        c->setCurrentIndex(-1);
        (o.kentta == Field::LatiBox ? ohjaimet_.latiBox : ohjaimet_.longiBox) = c;
        w = c;
        break;
      }
      case Laji::Nappi: {
        auto* b = new QPushButton(QString::fromUtf8(o.teksti), paneeli);
        b->setFocusPolicy(Qt::StrongFocus);
        b->setAutoDefault(false);
        if (o.kuvake != Kuvake::Ei) {
          b->setIcon(o.kuvake == Kuvake::Ok ? OkKuvake() : SuljeKuvake());
          b->setIconSize(QSize(18, 18));
        }
        if (o.komento) ohjaimet_.napit[static_cast<int>(*o.komento)] = b;
        w = b;
        break;
      }
    }
    w->setObjectName(nimi);
    const bool nappi = o.laji == Laji::Nappi;
    w->setGeometry(S(o.vasen), S(o.yla), S(o.leveys), S(nappi ? 25 : 21));
    // The fields are as narrow as their digits: the text may use the whole width inside
    // the frame.
    if (auto* kentta = qobject_cast<QLineEdit*>(w)) kentta->setTextMargins(-2, 0, -2, 0);
    vihje(w, o.vihje);
    ohjaimet.push_back(w);
  }
  ensimmainen_ = ohjaimet.front();
  return ohjaimet;
}

Etappitaulukko* Paalomake::rakennaTaulukko(QWidget* keskusta, const QFont& fontti) {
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
  return taulukko;
}

void Paalomake::rakennaTilarivi() {
  // One panel across the whole bar.
  statusBar()->setObjectName(QStringLiteral("StatusBar1"));
  statusBar()->setFixedHeight(S(20));
  statusBar()->setSizeGripEnabled(true);
  auto* tila = new QLabel(statusBar());
  tila->setObjectName(QStringLiteral("StatusBar1Panel0"));
  tila->setTextFormat(Qt::PlainText);
  tila->setMinimumWidth(S(50));
  statusBar()->addWidget(tila, 1);
  ohjaimet_.tila = tila;
  // Announces to screen readers what the commands did.
  ilmoittaja_ = new Ilmoittaja(statusBar());
  ilmoittaja_->setObjectName(QStringLiteral("Ilmoittaja"));
}

Paalomake::Valikko Paalomake::rakennaValikko() {
  menuBar()->setObjectName(QStringLiteral("MainMenu1"));
  Valikko v;
  v.ohjelma = menuBar()->addMenu(QStringLiteral("Ohjelma"));
  v.ohjelma->setObjectName(QStringLiteral("Ohjelma1"));
  auto toiminto = [](QMenu* valikko, const char* teksti, const char* nimi) {
    QAction* a = valikko->addAction(QString::fromUtf8(teksti));
    a->setObjectName(QString::fromLatin1(nimi));
    return a;
  };
  v.sulje = toiminto(v.ohjelma, "&Sulje", "Sulje1");
  v.tulosta = toiminto(v.ohjelma, "Tulosta laskenta", "Tulostalaskenta1");
  v.tulosta->setEnabled(false);
  QMenu* info = menuBar()->addMenu(QStringLiteral("Info"));
  info->setObjectName(QStringLiteral("Info1"));
  v.ohjeet = toiminto(info, "&Ohjeet", "Ohjeet1");
  v.tiedot = toiminto(info, "&Tiedot", "Tiedot1");
  return v;
}

void Paalomake::sidoLaskentaan(Etappitaulukko* taulukko, Valikko& valikko) {
  ohjaimet_.taulukko = taulukko->malli();
  ohjaimet_.tulosta = valikko.tulosta;
  nakyma_ = std::make_unique<IkkunaNakyma>(ohjaimet_);
  laskenta_ = std::make_unique<sheet::Laskenta>(*nakyma_);
  // Every command of the sheet runs through the command runner.
  komentaja_ = std::make_unique<sheet::Komentaja>(*laskenta_, *nakyma_);
  tiedostot_ = new Tiedostokomennot(this, *komentaja_, *ohjain_);
  const sheet::Kaytettavyys tilat = komentaja_->Kaytettavissa();
  tiedostot_->lisaaValikkoon(valikko.ohjelma, tilat);
  // The route plot, below the file commands.
  valikko.ohjelma->addSeparator();
  valikko.reittikuva = valikko.ohjelma->addAction(QStringLiteral("&Reittikuva"));
  valikko.reittikuva->setObjectName(QStringLiteral("Reittikuva1"));
  valikko.reittikuva->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
  havainto_ = new Havaintokomento(this, *komentaja_, *ohjain_);
  havainto_->lisaaValikkoon(valikko.ohjelma, tilat);
  // The instruments dialog, below the fix.
  valikko.instrumentit = valikko.ohjelma->addAction(QStringLiteral("I&nstrumentit…"));
  valikko.instrumentit->setObjectName(QStringLiteral("Instrumentit1"));
  instrumentit_ = new Instrumenttiohjain(*komentaja_, *nakyma_, *ohjain_, this);
  {
    // The navigator's values and the closing settings as the settings keep them; no source
    // opens by itself.
    const Instrumenttiasetukset a = LueInstrumenttiasetukset();
    instrumentit::Kasiarvot k;
    k.eksyma = a.eksyma;
    k.eranto = a.eranto;
    instrumentit_->asetaKasiarvot(k);
    instrumentit_->asetaAsetukset(
        instrumentit::Asetuksiksi(a.paattaminen, instrumentit_->asetukset()));
    instrumentit_->asetaVahtiasetukset(
        Vahtiasetuksiksi(a.halytysvirta, instrumentit_->vahtiasetukset()));
  }
  // A fix taken while a source is open closes the running leg first.
  havainto_->setEtapinPaatos([this] { return instrumentit_->havaintoPaattaisi(); },
                             [this] { return instrumentit_->paataHavaintoon(); });
  // A leg from the instruments is announced to screen readers as "Laske" announces its
  // outcome: the navigator hears it come without looking at the table.
  connect(instrumentit_, &Instrumenttiohjain::etappiAnnettu, this, [this] {
    if (ilmoittaja_)
      ilmoittaja_->ilmoita(QStringLiteral("Etappi instrumenteista. ") +
                           QString::fromStdString(sheet::Ilmoitus(sheet::Ilmoitettava::Laske,
                                                                  *nakyma_, {})));
  });
  // A failed write stops the recording: the notice in the error box, nothing else.
  connect(&instrumentit_->tallentaja(), &lahteet::Tallentaja::keskeytyi, this,
          [this](const QString& ilmoitus) {
            if (instrumenttidata_)
              instrumenttidata_->setText(QStringLiteral("Tallenna &instrumenttidata…"));
            ohjain_->run(Dispatcher::Handler{QStringLiteral("InstrumenttidataKeskeytyi"), [&] {
                                               throw nav::Exception(ilmoitus.toStdString());
                                             }});
          });
  komentaja_->Kuuntele([this](const sheet::Tiedote&) { paivitaValikot(); });
  // The legs from the instruments get the leeway and the current as the sheet holds them
  // after each command: as the navigator last set them in the main window's fields (a leg
  // accepted, a calculation run, a field left, "Käytä virtaa" from a fix, a calculation
  // opened).
  komentaja_->Kuuntele([this](const sheet::Tiedote&) {
    const sheet::Arvot& a = laskenta_->arvot();
    instrumentit::Kasiarvot k = instrumentit_->kasiarvot();
    k.sorto = static_cast<int>(std::lround(a.Sorto));
    k.virranSuunta = static_cast<int>(std::lround(a.VS));
    k.virranNopeus = static_cast<int>(std::lround(a.VN * 10.0));
    instrumentit_->asetaKasiarvot(k);
  });
  // The rows that have a fix are marked in the table.
  komentaja_->Kuuntele([this](const sheet::Tiedote&) {
    ohjaimet_.taulukko->asetaHavainnot(laskenta_->Havainnot());
  });
}

void Paalomake::sidoTapahtumat(const std::vector<QWidget*>& ohjaimet, Etappitaulukko* taulukko,
                               const Valikko& valikko) {
  // Each handler named as the sheet's command it runs.
  using H = Dispatcher::Handler;
  sheet::Komentaja* k = komentaja_.get();
  auto komento = [k](T t) {
    return H{QString::fromLatin1(sheet::ToiminnonNimi(t)), [k, t] { k->Aja(t); }};
  };
  // A command whose outcome is announced to screen readers once it has run.
  auto ilmoittaen = [this, k](T t, I mika) {
    return H{QString::fromLatin1(sheet::ToiminnonNimi(t)), [this, k, t, mika] {
               k->Aja(t);
               ilmoittaja_->ilmoita(QString::fromStdString(
                   sheet::Ilmoitus(mika, *nakyma_, ohjaimet_.tila->text().toStdString())));
             }};
  };
  Dispatcher& d = *ohjain_;
  for (std::size_t i = 0; i < ohjaimet.size(); ++i) {
    const Ohjain& o = kOhjaimet[i];
    switch (o.laji) {
      case Laji::Maski:
      case Laji::Lukukentta:
        d.addControl(ohjaimet[i], Kind::Field, true, komento(*sheet::Poistuminen(o.kentta)));
        break;
      case Laji::Lista:
        d.addControl(ohjaimet[i], Kind::List, true);
        break;
      case Laji::Nappi:
        d.addControl(ohjaimet[i], Kind::Button, true, {}, o.tullessa ? komento(*o.tullessa) : H{});
        break;
    }
  }
  d.addControl(taulukko, Kind::Grid, false);
  d.applyTabOrder();

  // Buttons in the order they were created.
  for (std::size_t i = 0; i < ohjaimet.size(); ++i) {
    const Ohjain& o = kOhjaimet[i];
    if (o.laji != Laji::Nappi) continue;
    auto* b = static_cast<QPushButton*>(ohjaimet[i]);
    d.addButton(b, o.painettaessa ? ilmoittaen(*o.painettaessa, o.ilmoitus)
                                  : H{QString::fromLatin1(o.nimi), [this] { close(); }});
  }
  // The first button, accepting the departure, is the default.
  for (std::size_t i = 0; i < ohjaimet.size(); ++i) {
    if (kOhjaimet[i].laji != Laji::Nappi) continue;
    d.setDefaultButton(static_cast<QPushButton*>(ohjaimet[i]));
    break;
  }

  connect(static_cast<MaskEdit*>(ensimmainen_), &MaskEdit::maskTextChanged, this,
          [&d, komento] { d.run(komento(T::LahtolatiasChange)); });
  auto valikosta = [this](QAction* a, const char* nimi, void (Paalomake::*kasittelija)()) {
    connect(a, &QAction::triggered, this, [this, nimi, kasittelija] {
      ohjain_->run(H{QString::fromLatin1(nimi), [this, kasittelija] { (this->*kasittelija)(); }});
    });
  };
  valikosta(valikko.sulje, "Sulje1Click", &Paalomake::Sulje1Click);
  valikosta(valikko.tulosta, "Tulostalaskenta1Click", &Paalomake::Tulostalaskenta1Click);
  valikosta(valikko.ohjeet, "Ohjeet1Click", &Paalomake::Ohjeet1Click);
  valikosta(valikko.tiedot, "Tiedot1Click", &Paalomake::Tiedot1Click);
  valikosta(valikko.reittikuva, "Reittikuva1Click", &Paalomake::Reittikuva1Click);
  valikosta(valikko.instrumentit, "Instrumentit1Click", &Paalomake::Instrumentit1Click);
}

void Paalomake::sijoita() {
  // The client area below the menu is laid out for 681 × 335; the outer size, 689 × 381, is
  // centred on the screen.
  resize(S(681), menuBar()->sizeHint().height() + S(335));
  if (const QScreen* ruutu = screen()) {
    const QRect r = ruutu->geometry();
    move(r.x() + qMax(0, (r.width() - S(689)) / 2), r.y() + qMax(0, (r.height() - S(381)) / 2));
  }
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

void Paalomake::kytkeHalytysKuvaan() {
  // The watch's alarm on the route plot's banner as well, the one active now at once.
  reittikuva_->asetaHalytys(vahtipaneeli_->halytys());
  connect(vahtipaneeli_, &Vahtipaneeli::halytysMuuttui, reittikuva_, &Reittikuva::asetaHalytys);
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
    reittikuva_->seuraa(*instrumentit_);
    if (vahtipaneeli_) kytkeHalytysKuvaan();
  }
  reittikuva_->avaa();
}

void Paalomake::paivitaValikot() {
  const sheet::Kaytettavyys tilat = komentaja_->Kaytettavissa();
  tiedostot_->naytaTilat(tilat);
  havainto_->naytaTila(tilat);
}

bool Paalomake::avaaInstrumentit(const lahteet::Lahdemaaritys& maaritys) {
  return ohjain_->run(
      Dispatcher::Handler{QStringLiteral("AvaaInstrumentit"), [&] { avaaLahde(maaritys); }});
}

void Paalomake::avaaLahde(const lahteet::Lahdemaaritys& maaritys, const QString& tallenne) {
  const bool tallentaen = !tallenne.isEmpty() && !instrumentit_->tallentaa();
  if (tallentaen) instrumentit_->aloitaTallennus(QFile::encodeName(tallenne).toStdString());
  try {
    instrumentit_->avaa(maaritys);
  } catch (...) {
    if (tallentaen) {
      try {
        instrumentit_->lopetaTallennus();
      } catch (const std::exception&) {
        // The source's failure is the one told.
      }
    }
    throw;
  }
  TallennaInstrumenttilahde(maaritys);
  if (!instrumenttipaneeli_) {
    // Below the leg table; the window grows by the panel's height.
    QWidget* alue = centralWidget();
    instrumenttipaneeli_ = new Instrumenttipaneeli(*instrumentit_, ilmoittaja_, skaala_, alue);
    instrumenttipaneeli_->setGeometry(0, S(313), S(681), S(Instrumenttipaneeli::kKorkeus));
    instrumenttipaneeli_->show();
    resize(width(), height() + S(Instrumenttipaneeli::kKorkeus));
  }
  if (!vahtipaneeli_) {
    // The satellite watch below the live panel; the window grows by its height too.
    vahtipaneeli_ = new Vahtipaneeli(*instrumentit_, ilmoittaja_, skaala_, centralWidget());
    vahtipaneeli_->setGeometry(0, S(313 + Instrumenttipaneeli::kKorkeus), S(681),
                               S(Vahtipaneeli::kKorkeus));
    vahtipaneeli_->show();
    resize(width(), height() + S(Vahtipaneeli::kKorkeus));
    if (reittikuva_) kytkeHalytysKuvaan();
  }
  if (!instrumenttidata_) {
    // Recording the instruments' data: in the "Ohjelma" menu once a source has been open,
    // after the route plot.
    auto* ohjelma = findChild<QMenu*>(QStringLiteral("Ohjelma1"));
    auto* reittikuva = findChild<QAction*>(QStringLiteral("Reittikuva1"));
    const QList<QAction*> toiminnot = ohjelma->actions();
    const qsizetype i = toiminnot.indexOf(reittikuva);
    QAction* ennen = i >= 0 && i + 1 < toiminnot.size() ? toiminnot[i + 1] : nullptr;
    instrumenttidata_ = new QAction(QStringLiteral("Tallenna &instrumenttidata…"), ohjelma);
    instrumenttidata_->setObjectName(QStringLiteral("Tallennainstrumenttidata1"));
    ohjelma->insertAction(ennen, instrumenttidata_);
    connect(instrumenttidata_, &QAction::triggered, this, [this] {
      ohjain_->run(Dispatcher::Handler{QStringLiteral("Tallennainstrumenttidata1Click"),
                                       [this] { Tallennainstrumenttidata1Click(); }});
    });
  }
  if (tallentaen) instrumenttidata_->setText(QStringLiteral("Lopeta &instrumenttidatan tallennus"));
}

void Paalomake::Instrumentit1Click() {
  Instrumenttidialogi d(*this);
  d.exec();
}

void Paalomake::Tallennainstrumenttidata1Click() {
  const QString aloita = QStringLiteral("Tallenna &instrumenttidata…");
  if (instrumentit_->tallentaa()) {
    instrumenttidata_->setText(aloita);
    instrumentit_->lopetaTallennus();
    return;
  }
  const QString polku = tiedostot_->valitseInstrumenttidata();
  if (polku.isEmpty()) return;
  instrumentit_->aloitaTallennus(QFile::encodeName(polku).toStdString());
  instrumenttidata_->setText(QStringLiteral("Lopeta &instrumenttidatan tallennus"));
}

Reittikuva* Paalomake::reittikuva() const {
  return reittikuva_;
}
