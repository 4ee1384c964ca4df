/*
 * Turns a form into an instrument source and its settings, and shows the running source's state
 * and sentence counters. Each kind of source has a page that writes its fields as one source text,
 * which LueLahde parses, and that fills its fields from a parsed definition. The constructor
 * builds the controls and then fills them, mostly from the running controller rather than from the
 * saved settings. Opening a source parses the page first, then takes the values into use, stores
 * what the page keeps outside its text, and opens last; OK does the middle two steps and closes. A
 * timer refreshes the counters, while the state text follows the controller's signal.
 */
#include "ui/instrumenttidialogi.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <cmath>
#include <memory>

#include "lahteet/asetukset.h"
#include "lahteet/lahde.h"
#include "lahteet/sarjalahde.h"
#include "lahteet/signalklahde.h"
#include "nav/numtext.h"
#include "ui/instrumenttiohjain.h"
#include "ui/paalomake.h"
#include "ui/saavutettavuus.h"
#include "ui/sovellus.h"
#include "ui/tiedostokomennot.h"

namespace {

// QString::fromStdString reads the bytes as UTF-8 and S writes UTF-8 back, so letters such as ä in
// a path or a name survive the round trip.
QString Q(const std::string& s) {
  return QString::fromStdString(s);
}

std::string S(const QString& s) {
  return s.toStdString();
}

// A control's accessible name and, where it says more, its description and tool tip.
template <typename W>
W* Nimea(W* w, const char* nimi, const char* kuvaus = nullptr) {
  w->setAccessibleName(QString::fromUtf8(nimi));
  if (kuvaus) {
    w->setAccessibleDescription(QString::fromUtf8(kuvaus));
    w->setToolTip(QString::fromUtf8(kuvaus));
  }
  // The control comes back with its own type, so it can be named in the expression that creates it
  // and still be stored in a typed pointer.
  return w;
}

QLineEdit* Kentta(QWidget* parent, const char* objekti, const char* nimi, const char* kuvaus,
                  int merkkeja) {
  auto* e = Nimea(new QLineEdit(parent), nimi, kuvaus);
  e->setObjectName(QString::fromLatin1(objekti));
  // This is the least width, not a limit on the text: room for `merkkeja` zeros and 12 pixels for
  // the frame. With zeros 8 pixels wide, 4 characters give 44 pixels.
  e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QLatin1Char('0')) * merkkeja + 12);
  return e;
}

// ---------------------------------------------------------------------------------------
// The kinds of source, each a page of its fields.

class Sarjasivu : public Lahdesivu {
 public:
  explicit Sarjasivu(QWidget* parent) : Lahdesivu(parent) {
    auto* l = new QFormLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    // The machine's ports to pick from, and the device's path, which can also be typed (a
    // pseudo-terminal such as /tmp/x).
    portit_ = Nimea(new Valintalista(this), "Koneen sarjaportit",
                    "Valitun portin laite kirjoitetaan laitekenttään");
    portit_->setObjectName(QStringLiteral("Sarjaportit"));
    // The ports are listed once, as the page is built, so a device plugged in later is missing
    // from the list until a new page is made. Its path can still be typed.
    for (const lahteet::Sarjaportti& p : lahteet::SarjaLahde::Portit()) portit_->addItem(p.laite);
    // Adding the first item makes it the current one. Without this reset the list would seem to
    // have a port picked while the device field is empty, and the placeholder would not show.
    portit_->setCurrentIndex(-1);
    portit_->setPlaceholderText(portit_->count() > 0 ? QStringLiteral("Valitse portti")
                                                     : QStringLiteral("Ei sarjaportteja"));
    laite_ = Kentta(this, "Sarjalaite", "Sarjalaite", "Sarjalaitteen polku, esimerkiksi /dev/ttyUSB0",
                    16);
    // The signal `activated` comes from the user's choice and not from setCurrentIndex, so nayta()
    // can move the list without overwriting the device field. It also comes when the same port is
    // picked again, which restores a path edited by hand.
    QObject::connect(portit_, &QComboBox::activated, this,
                     [this](int i) { laite_->setText(portit_->itemText(i)); });
    baudit_ = Nimea(new Valintalista(this), "Siirtonopeus", "Siirtonopeus baudeina, 8N1");
    baudit_->setObjectName(QStringLiteral("Siirtonopeus"));
    baudit_->addItems({QStringLiteral("4800"), QStringLiteral("38400")});
    // The pages reuse the same shortcut letters (i, s, t). That works because one page of the
    // stack is visible at a time, but a letter used here must still differ from those in the rest
    // of the dialog.
    l->addRow(QStringLiteral("&Sarjaportit:"), portit_);
    l->addRow(QStringLiteral("&Laite:"), laite_);
    l->addRow(QStringLiteral("S&iirtonopeus (baudia):"), baudit_);
  }
  // The device field is what counts, not the port list: /dev/ttyUSB0 at 4800 gives
  // "serial:/dev/ttyUSB0:4800".
  std::string teksti() const override {
    return "serial:" + S(laite_->text().trimmed()) + ":" + S(baudit_->currentText());
  }
  void nayta(const lahteet::Lahdemaaritys& m) override {
    laite_->setText(Q(m.nimi));
    // A path that is not among the machine's ports makes findText return -1, which leaves the list
    // without a choice. The path is then seen in the device field alone.
    portit_->setCurrentIndex(portit_->findText(Q(m.nimi)));
    // The indexes follow the order of addItems in the constructor: 0 is 4800 and 1 is 38400. A
    // rate other than 38400 shows as 4800, so a new rate needs a change here too.
    baudit_->setCurrentIndex(m.baudit == 38400 ? 1 : 0);
  }
  QList<QWidget*> ohjaimet() const override { return {portit_, laite_, baudit_}; }

 private:
  QComboBox* portit_;
  QLineEdit* laite_;
  QComboBox* baudit_;
};

class Udpsivu : public Lahdesivu {
 public:
  explicit Udpsivu(QWidget* parent) : Lahdesivu(parent) {
    auto* l = new QFormLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    portti_ = Kentta(this, "Udpportti", "UDP-portti",
                     "Portti, jonka datagrammit luetaan koneen kaikista osoitteista", 6);
    portti_->setText(QStringLiteral("10110"));
    l->addRow(QStringLiteral("Por&tti:"), portti_);
  }
  // The port is passed on as typed, without a check here, for example "udp:10110". Parsing it is
  // left to LueLahde in maaritys(), whose LahdeVirhe avaaLahde() shows in the dialog.
  std::string teksti() const override { return "udp:" + S(portti_->text().trimmed()); }
  void nayta(const lahteet::Lahdemaaritys& m) override {
    portti_->setText(QString::number(m.portti));
  }
  QList<QWidget*> ohjaimet() const override { return {portti_}; }

 private:
  QLineEdit* portti_;
};

class Tcpsivu : public Lahdesivu {
 public:
  explicit Tcpsivu(QWidget* parent) : Lahdesivu(parent) {
    auto* l = new QFormLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    palvelin_ = Kentta(this, "Tcppalvelin", "TCP-palvelin",
                       "Palvelimen nimi, IPv4-osoite tai IPv6-osoite", 16);
    portti_ = Kentta(this, "Tcpportti", "TCP-portti", nullptr, 6);
    portti_->setText(QStringLiteral("10110"));
    l->addRow(QStringLiteral("Palvel&in:"), palvelin_);
    l->addRow(QStringLiteral("Por&tti:"), portti_);
  }
  // The address ::1 with port 10110 becomes "tcp:[::1]:10110"; without the brackets the address's
  // own colons would run together with the one before the port. A name or an IPv4 address has no
  // colon and is left as it is, as is text that already begins with a bracket.
  std::string teksti() const override {
    std::string p = S(palvelin_->text().trimmed());
    // An IPv6 address typed without its brackets.
    if (p.find(':') != std::string::npos && !p.starts_with('[')) p = "[" + p + "]";
    return "tcp:" + p + ":" + S(portti_->text().trimmed());
  }
  void nayta(const lahteet::Lahdemaaritys& m) override {
    palvelin_->setText(Q(m.nimi));
    portti_->setText(QString::number(m.portti));
  }
  QList<QWidget*> ohjaimet() const override { return {palvelin_, portti_}; }

 private:
  QLineEdit* palvelin_;
  QLineEdit* portti_;
};

class Tiedostosivu : public Lahdesivu {
 public:
  // The file chooser comes in as a function, so the page needs to know nothing of the dialog or
  // the main window.
  Tiedostosivu(QWidget* parent, std::function<QString()> selaa) : Lahdesivu(parent) {
    auto* l = new QFormLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    polku_ = Kentta(this, "Toistettavatiedosto", "Toistettava tiedosto",
                    "Ohjelman instrumenttitallenne tai NMEA 0183 -loki", 16);
    selaa_ = Nimea(new QPushButton(QStringLiteral("&Selaa…"), this), "Selaa toistettavaa tiedostoa");
    selaa_->setObjectName(QStringLiteral("Selaatiedosto"));
    // Push buttons in a QDialog are auto-default unless told otherwise, so this one could take an
    // Enter meant for OK. The buttons that open and close the source are set the same way.
    selaa_->setAutoDefault(false);
    // The function is captured by value because the constructor's parameter is gone by the time
    // the button is clicked. An empty path means that nothing was chosen, and the field keeps its
    // text.
    QObject::connect(selaa_, &QPushButton::clicked, this, [this, selaa] {
      const QString p = selaa();
      if (!p.isEmpty()) polku_->setText(p);
    });
    auto* rivi = new QHBoxLayout;
    rivi->addWidget(polku_, 1);
    rivi->addWidget(selaa_);
    nopeus_ = Kentta(this, "Toistonopeus", "Toistonopeus",
                     "1–100 kertaa tallennettu tahti, tai max: niin nopeasti kuin luetaan", 6);
    nopeus_->setText(QStringLiteral("1"));
    // QFormLayout gives the label it makes a buddy when the row holds a widget, but not when it
    // holds a layout. The label is therefore made here and tied to the path field, or its shortcut
    // letter would lead nowhere.
    auto* tiedosto = new QLabel(QStringLiteral("&Tiedosto:"), this);
    tiedosto->setBuddy(polku_);
    l->addRow(tiedosto, rivi);
    l->addRow(QStringLiteral("To&istonopeus (1–100 tai max):"), nopeus_);
  }
  // The path is not trimmed, unlike the speed, since a file name may begin or end with a space. A
  // path "a:10" at speed 1 gives "file:a:10:1", where the last colon is the one that parts off the
  // speed.
  std::string teksti() const override {
    // The speed always written, so that a path ending in ':' and digits stays the path.
    return "file:" + S(polku_->text()) + ":" + S(nopeus_->text().trimmed());
  }
  void nayta(const lahteet::Lahdemaaritys& m) override {
    polku_->setText(Q(m.nimi));
    // The fastest replay is a special value of the speed, shown as the word the field accepts for
    // it rather than as its number.
    nopeus_->setText(m.nopeus == lahteet::kNopeinToisto ? QStringLiteral("max")
                                                         : QString::number(m.nopeus));
  }
  QList<QWidget*> ohjaimet() const override { return {polku_, selaa_, nopeus_}; }

 private:
  QLineEdit* polku_;
  QPushButton* selaa_;
  QLineEdit* nopeus_;
};

// A Signal K server: its host and port make the source text; the access token, optional, is
// kept only as the source keeps it (SignalKLahde::AsetaTunnus: the user's settings file,
// readable by the user alone), never in the source text.
class Signalksivu : public Lahdesivu {
 public:
  explicit Signalksivu(QWidget* parent) : Lahdesivu(parent) {
    auto* l = new QFormLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    palvelin_ = Kentta(this, "Signalkpalvelin", "Signal K -palvelin",
                       "Palvelimen nimi, IPv4-osoite tai IPv6-osoite", 16);
    portti_ = Kentta(this, "Signalkportti", "Signal K -portti", "Tyhjänä 3000", 6);
    portti_->setText(QString::number(lahteet::kSignalKPortti));
    tunnus_ = Kentta(this, "Signalktunnus", "Signal K -pääsytunnus",
                     "Valinnainen; säilytetään vain omissa asetuksissa, joita vain käyttäjä voi "
                     "lukea",
                     16);
    tunnus_->setEchoMode(QLineEdit::Password);
    // The token is read as the page is built, whatever kind is picked. It is not part of a source
    // definition, so nayta() leaves this field alone.
    tunnus_->setText(lahteet::SignalKLahde::Tunnus());
    l->addRow(QStringLiteral("Palvel&in:"), palvelin_);
    l->addRow(QStringLiteral("Por&tti:"), portti_);
    l->addRow(QStringLiteral("Pää&sytunnus:"), tunnus_);
  }
  std::string teksti() const override {
    std::string p = S(palvelin_->text().trimmed());
    if (p.find(':') != std::string::npos && !p.starts_with('[')) p = "[" + p + "]";
    const std::string portti = S(portti_->text().trimmed());
    return "ws://" + p + (portti.empty() ? "" : ":" + portti);
  }
  void nayta(const lahteet::Lahdemaaritys& m) override {
    palvelin_->setText(Q(m.nimi));
    portti_->setText(QString::number(m.portti));
  }
  QList<QWidget*> ohjaimet() const override { return {palvelin_, portti_, tunnus_}; }
  // An empty result means success; anything else is the reason to show. The dialog calls this for
  // the current page alone, so the token is stored when Signal K is the kind picked, and an edit
  // to it is dropped if another kind is picked before OK.
  QString tallennaMuut() override {
    if (lahteet::SignalKLahde::AsetaTunnus(tunnus_->text())) return {};
    return QStringLiteral("Signal K -pääsytunnusta ei voitu tallentaa asetuksiin");
  }

 private:
  QLineEdit* palvelin_;
  QLineEdit* portti_;
  QLineEdit* tunnus_;
};

// The kinds in the order the list shows them. One more kind is one more row and its page.
struct Lahdelajinen {
  lahteet::Lahdelaji laji;
  const char* nimi;
  // A plain function pointer is enough because the lambdas in the table capture nothing. Each
  // takes the file chooser so that the signatures agree, though the file page is the one that uses
  // it.
  Lahdesivu* (*luo)(QWidget* parent, std::function<QString()> selaa);
};
// A row's index here is also the index of its item in the list, its page in the stack and its
// entry in lajisivut_. All three are filled by walking this table, so rows can be reordered here
// but not in one of those places alone.
const Lahdelajinen kLajit[] = {
    {lahteet::Lahdelaji::Sarja, "Sarjaportti",
     [](QWidget* p, std::function<QString()>) -> Lahdesivu* { return new Sarjasivu(p); }},
    {lahteet::Lahdelaji::Udp, "UDP",
     [](QWidget* p, std::function<QString()>) -> Lahdesivu* { return new Udpsivu(p); }},
    {lahteet::Lahdelaji::Tcp, "TCP",
     [](QWidget* p, std::function<QString()>) -> Lahdesivu* { return new Tcpsivu(p); }},
    {lahteet::Lahdelaji::Tiedosto, "Tiedosto",
     [](QWidget* p, std::function<QString()> s) -> Lahdesivu* { return new Tiedostosivu(p, s); }},
    {lahteet::Lahdelaji::SignalK, "Signal K",
     [](QWidget* p, std::function<QString()>) -> Lahdesivu* { return new Signalksivu(p); }},
};

// A kind missing from the table gives row 0, so the result can be used as a page index without a
// check.
int LajinRivi(lahteet::Lahdelaji l) {
  for (int i = 0; i < static_cast<int>(std::size(kLajit)); ++i)
    if (kLajit[i].laji == l) return i;
  return 0;
}

// A null source means that none is open. The switch has no default branch, so a new state needs
// its own case here, or its text stays empty.
QString TilanTeksti(const lahteet::Lahde* l) {
  if (!l) return QStringLiteral("Lähde ei ole auki.");
  QString tila;
  switch (l->tila()) {
    case lahteet::Lahde::Tila::Suljettu:
      tila = QStringLiteral("Suljettu");
      break;
    case lahteet::Lahde::Tila::Avataan:
      tila = QStringLiteral("Avataan");
      break;
    case lahteet::Lahde::Tila::Auki:
      tila = QStringLiteral("Auki");
      break;
    case lahteet::Lahde::Tila::OdottaaUudelleen:
      tila = QStringLiteral("Yhteys katki");
      break;
    case lahteet::Lahde::Tila::Virhe:
      tila = QStringLiteral("Virhe");
      break;
  }
  const QString lahde = Q(lahteet::LahdeTeksti(l->maaritys()));
  // Both texts go in with one arg() call, which replaces the markers in a single pass. With
  // chained calls, a path containing "%2" would have the state put inside it.
  return l->syy().isEmpty() ? QStringLiteral("%1: %2").arg(lahde, tila)
                            : QStringLiteral("%1: %2 (%3)").arg(lahde, tila, l->syy());
}

// The counters' table: as high as a few rows to begin with; it grows with the dialog.
class Laskuritaulukko : public QTableView {
 public:
  using QTableView::QTableView;
  // The height is the minimum that rakenna() sets, the header and four rows, in place of the table
  // view's own hint.
  QSize sizeHint() const override { return {QTableView::sizeHint().width(), minimumHeight()}; }
};

// Negative numbers get the typographic minus sign, U+2212, so -3 is shown as "−3". This is for
// display; a field that is read back must use plain digits and signs.
QString Etumerkki(int n) {
  return n < 0 ? QStringLiteral("\u2212%1").arg(-n) : QString::number(n);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Settings

Instrumenttiasetukset LueInstrumenttiasetukset() {
  using namespace instrumentit;
  const QSettings s = lahteet::KayttajanAsetukset();
  // A key that has not been saved gives the default of its limits. A saved value is read as text
  // under the same limits that the dialog's fields use.
  auto arvo = [&s](const char* avain, const Asetusraja& raja) {
    const QVariant v = s.value(QLatin1String(avain));
    return v.isValid() ? AsetusTaiOletus(S(v.toString()), raja) : raja.oletus;
  };
  Instrumenttiasetukset a;
  a.eksyma = arvo(kAsetusEksyma, kEksymaRaja);
  a.eranto = arvo(kAsetusEranto, kErantoRaja);
  a.halytysvirta = arvo(kAsetusHalytysvirta, kHalytysvirtaRaja);
  a.paattaminen.kaantoKulma = arvo(kAsetusKaantokulma, kKaantoKulmaRaja);
  a.paattaminen.kaantoAika = arvo(kAsetusKaantoaika, kKaantoAikaRaja);
  a.paattaminen.vali = arvo(kAsetusVali, kValiRaja);
  a.paattaminen.pitoaika = arvo(kAsetusPitoaika, kPitoaikaRaja);
  const std::string lahde = S(s.value(QLatin1String(kAsetusLahde)).toString());
  try {
    // The text is parsed and written again, so a saved source comes out in the form LahdeTeksti
    // gives it. The dialog's constructor parses the result once more with no try around it, so a
    // text that LueLahde refuses must not leave here, and the struct's default has to be one it
    // accepts.
    a.lahde = lahteet::LahdeTeksti(lahteet::LueLahde(lahde));
  } catch (const lahteet::LahdeVirhe&) {
    // The default stays.
  }
  return a;
}

// Saves the values without the source, which has its own function below. The alarm current is held
// in tenths of a knot: 25 is written as "2,5", with a comma whatever the decimal separator of the
// fields is.
void TallennaInstrumenttiarvot(const Instrumenttiasetukset& a) {
  QSettings s = lahteet::KayttajanAsetukset();
  s.setValue(QLatin1String(kAsetusEksyma), a.eksyma);
  s.setValue(QLatin1String(kAsetusEranto), a.eranto);
  // Kept as typed ("2,0"), read back by the same rule.
  s.setValue(QLatin1String(kAsetusHalytysvirta),
             QStringLiteral("%1,%2").arg(a.halytysvirta / 10).arg(a.halytysvirta % 10));
  s.setValue(QLatin1String(kAsetusKaantokulma), a.paattaminen.kaantoKulma);
  s.setValue(QLatin1String(kAsetusKaantoaika), a.paattaminen.kaantoAika);
  s.setValue(QLatin1String(kAsetusVali), a.paattaminen.vali);
  s.setValue(QLatin1String(kAsetusPitoaika), a.paattaminen.pitoaika);
}

instrumentit::Vahtiasetukset Vahtiasetuksiksi(int halytysvirta,
                                              instrumentit::Vahtiasetukset pohja) {
  // Tenths of a knot become knots, 25 giving 2.5. The base is a copy, so the other settings in it
  // pass through unchanged; the constructor does the opposite conversion for the field.
  pohja.maksimivirta = halytysvirta / 10.0;
  return pohja;
}

void TallennaInstrumenttilahde(const lahteet::Lahdemaaritys& m) {
  lahteet::KayttajanAsetukset().setValue(QLatin1String(kAsetusLahde), Q(lahteet::LahdeTeksti(m)));
}

// ---------------------------------------------------------------------------------------
// The counters

namespace {
// The order is tied to Laskurimalli::data(): the first column is the sentence's name and the rest
// follow its array of counters. The column count comes from this list, so a title added here needs
// a counter there, or data() reads past the array.
constexpr const char* kLaskuriOtsikot[] = {"Lause", "Vastaanotettu", "Käytetty",
                                           "Tarkistussumma väärä", "Virheellinen"};
}

Laskurimalli::Laskurimalli(QObject* parent) : QAbstractTableModel(parent) {}

void Laskurimalli::paivita(const instrumentit::Reader& lukija) {
  // The row number is the value of the sentence type. Rows whose counters have not changed are
  // passed over, so a quiet second causes no repainting, and column 0 is left out of the signal
  // because the names stay the same.
  for (int r = 0; r < rowCount(); ++r) {
    const auto& uusi = lukija.counters(static_cast<instrumentit::SentenceType>(r));
    if (uusi == laskurit_[static_cast<std::size_t>(r)]) continue;
    laskurit_[static_cast<std::size_t>(r)] = uusi;
    emit dataChanged(index(r, 1), index(r, columnCount() - 1), {Qt::DisplayRole});
  }
}

int Laskurimalli::rowCount(const QModelIndex& parent) const {
  // The model is a flat table, so a valid parent, which is a cell, has no rows under it. Qt
  // expects 0 here, and in columnCount() likewise.
  return parent.isValid() ? 0 : static_cast<int>(instrumentit::kSentenceTypes);
}

int Laskurimalli::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(std::size(kLaskuriOtsikot));
}

QVariant Laskurimalli::data(const QModelIndex& i, int role) const {
  if (!i.isValid()) return {};
  if (role == Qt::TextAlignmentRole)
    return i.column() == 0 ? int(Qt::AlignLeft | Qt::AlignVCenter)
                           : int(Qt::AlignRight | Qt::AlignVCenter);
  if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole) return {};
  const auto t = static_cast<instrumentit::SentenceType>(i.row());
  if (i.column() == 0)
    return t == instrumentit::SentenceType::kOther ? QStringLiteral("Muut")
                                                   : QString::fromLatin1(SentenceName(t));
  const instrumentit::Counters& c = laskurit_[static_cast<std::size_t>(i.row())];
  const std::uint64_t luvut[] = {c.received, c.used, c.checksum, c.malformed};
  // Column 0 was answered above, so the counters begin at column 1: column 2, "Käytetty", takes
  // luvut[1], the number used.
  return QString::number(luvut[i.column() - 1]);
}

QVariant Laskurimalli::headerData(int section, Qt::Orientation o, int role) const {
  if (o != Qt::Horizontal || section < 0 || section >= columnCount()) return {};
  if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole) return {};
  return QString::fromUtf8(kLaskuriOtsikot[section]);
}

// ---------------------------------------------------------------------------------------
// The dialog

Instrumenttidialogi::Instrumenttidialogi(Paalomake& ikkuna) : QDialog(&ikkuna), ikkuna_(ikkuna) {
  setObjectName(QStringLiteral("Instrumenttidialogi"));
  setWindowTitle(QStringLiteral("Instrumentit"));
  setAccessibleName(QStringLiteral("Instrumentit"));
  setFont(LomakkeenFontti());
  // The controls must exist before the rest of the constructor, which writes into them.
  rakenna();

  // What the settings keep, and the source open now over the one kept.
  const Instrumenttiasetukset a = LueInstrumenttiasetukset();
  lahteet::Lahdemaaritys m = lahteet::LueLahde(a.lahde);
  // An open source wins over the saved one, so the form shows what is in use and not what would be
  // opened next time.
  if (const lahteet::Lahde* l = ikkuna_.instrumentit().lahde()) m = l->maaritys();
  laji_->setCurrentIndex(LajinRivi(m.laji));
  lajisivut_[static_cast<std::size_t>(LajinRivi(m.laji))]->nayta(m);
  // Called by hand because the list sends no signal when its index does not change. Row 0 is
  // already current after the items are added, so for a source of that kind the page sizes would
  // otherwise not be set.
  lajiValittu(laji_->currentIndex());
  const instrumentit::Kasiarvot& k = ikkuna_.instrumentit().kasiarvot();
  eksyma_->setText(QString::number(k.eksyma));
  eranto_->setText(QString::number(k.eranto));
  {
    // Knots from the watch settings become whole tenths, rounded so that a product just under a
    // whole number does not lose a tenth. 2.5 gives 25, which is shown as 2, the separator and 5.
    const int virta =
        static_cast<int>(std::lround(ikkuna_.instrumentit().vahtiasetukset().maksimivirta * 10));
    halytysvirta_->setText(QStringLiteral("%1%2%3")
                               .arg(virta / 10)
                               .arg(QChar::fromLatin1(nav::DecimalSeparator()))
                               .arg(virta % 10));
  }
  // These come from the controller, not from the settings read above, so the fields show the
  // limits in force now.
  const instrumentit::Paattamisarvot p =
      instrumentit::Paattamisarvoiksi(ikkuna_.instrumentit().asetukset());
  kaantoKulma_->setText(QString::number(p.kaantoKulma));
  kaantoAika_->setText(QString::number(p.kaantoAika));
  vali_->setText(QString::number(p.vali));
  pitoaika_->setText(QString::number(p.pitoaika));

  ajastin_.setInterval(1000);
  connect(&ajastin_, &QTimer::timeout, this,
          [this] { malli_->paivita(ikkuna_.instrumentit().lukija()); });
  ajastin_.start();
  // The first update is made at once; the timer would leave the table without its figures for the
  // first second.
  malli_->paivita(ikkuna_.instrumentit().lukija());
  connect(&ikkuna_.instrumentit(), &Instrumenttiohjain::muuttui, this,
          &Instrumenttidialogi::paivitaTila);
  paivitaTila();
  laji_->setFocus(Qt::TabFocusReason);
}

Instrumenttidialogi::~Instrumenttidialogi() = default;

void Instrumenttidialogi::rakenna() {
  auto* ylin = new QVBoxLayout(this);
  ylin->setSpacing(4);
  auto* sarakkeet = new QHBoxLayout;
  ylin->addLayout(sarakkeet);

  // The source.
  auto* lahde = new QGroupBox(QStringLiteral("Lähde"), this);
  lahde->setObjectName(QStringLiteral("Lahderyhma"));
  auto* ll = new QVBoxLayout(lahde);
  auto* lajiRivi = new QFormLayout;
  laji_ = Nimea(new Valintalista(lahde), "Lähteen laji");
  laji_->setObjectName(QStringLiteral("Lahteenlaji"));
  for (const Lahdelajinen& l : kLajit) laji_->addItem(QString::fromUtf8(l.nimi));
  lajiRivi->addRow(QStringLiteral("La&ji:"), laji_);
  ll->addLayout(lajiRivi);
  sivut_ = new QStackedWidget(lahde);
  // Each page goes into lajisivut_ and into the stack in the same step, which keeps their indexes
  // equal. The stack is the pages' parent and owns them; the list holds plain pointers for calling
  // their own methods.
  for (const Lahdelajinen& l : kLajit) {
    Lahdesivu* s = l.luo(sivut_, [this] { return valitseToistettava(); });
    lajisivut_.push_back(s);
    sivut_->addWidget(s);
  }
  ll->addWidget(sivut_);
  tallenna_ = Nimea(new QCheckBox(QStringLiteral("Tallenna samalla tie&dostoon…"), lahde),
                    "Tallenna samalla tiedostoon",
                    "Instrumenttidata tallennetaan ensimmäisestä rivistä alkaen, kun lähde avataan");
  tallenna_->setObjectName(QStringLiteral("Tallennasamalla"));
  // The signal `toggled` also comes when code changes the box, which is why the places that clear
  // it block its signals first.
  connect(tallenna_, &QCheckBox::toggled, this, &Instrumenttidialogi::tallennusValittu);
  ll->addWidget(tallenna_);
  auto* napit = new QHBoxLayout;
  avaa_ = Nimea(new QPushButton(QStringLiteral("&Avaa lähde"), lahde), "Avaa lähde",
                "Ottaa lomakkeen arvot käyttöön ja avaa lähteen");
  avaa_->setObjectName(QStringLiteral("Avaalahde"));
  avaa_->setAutoDefault(false);
  sulje_ = Nimea(new QPushButton(QStringLiteral("S&ulje lähde"), lahde), "Sulje lähde");
  sulje_->setObjectName(QStringLiteral("Suljelahde"));
  sulje_->setAutoDefault(false);
  connect(avaa_, &QPushButton::clicked, this, &Instrumenttidialogi::avaaLahde);
  connect(sulje_, &QPushButton::clicked, this, &Instrumenttidialogi::suljeLahde);
  napit->addWidget(avaa_);
  napit->addWidget(sulje_);
  napit->addStretch(1);
  ll->addLayout(napit);
  tila_ = Nimea(new Tulosteksti(lahde), "Lähteen tila");
  tila_->setObjectName(QStringLiteral("Lahteentila"));
  tila_->setWordWrap(true);
  tila_->setTextFormat(Qt::PlainText);
  // A long path wraps or goes on past the edge rather than widening the dialog.
  tila_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  // With the Ignored policy the layout pays no heed to the text's own width, so the label needs
  // this floor, 40 letters wide, to stay readable.
  tila_->setMinimumWidth(tila_->fontMetrics().horizontalAdvance(QLatin1Char('x')) * 40);
  ll->addWidget(tila_);
  ll->addStretch(1);
  sarakkeet->addWidget(lahde, 1);

  // The navigator's values and the closing settings.
  auto* oikea = new QVBoxLayout;
  auto* omat = new QGroupBox(QStringLiteral("Omat arvot"), this);
  omat->setObjectName(QStringLiteral("Omatarvot"));
  auto* ol = new QFormLayout(omat);
  eksyma_ = Kentta(omat, "Instrumenttieksyma", "Eksymä",
                   "Eksymä asteina, itään +, kun suuntaanturi ei anna sitä", 4);
  eranto_ = Kentta(omat, "Instrumenttieranto", "Eranto",
                   "Eranto asteina, itään +, kun suuntaanturi ei anna sitä", 4);
  ol->addRow(QStringLiteral("&Eksymä (°):"), eksyma_);
  ol->addRow(QStringLiteral("E&ranto (°):"), eranto_);
  halytysvirta_ = Kentta(omat, "Halytysvirta", "Hälytysvirta",
                         "Satelliittivahti hälyttää, kun satelliittipaikan mukainen virta on "
                         "tätä voimakkaampi (solmua)",
                         4);
  ol->addRow(QStringLiteral("&Hälytysvirta (kn):"), halytysvirta_);
  sortoVirta_ = Nimea(new Tulosteksti(omat), "Sorto ja virta",
                      "Pääikkunan sorto ja virta sellaisina kuin ne viimeksi annettiin");
  sortoVirta_->setObjectName(QStringLiteral("Sortojavirta"));
  sortoVirta_->setTextFormat(Qt::PlainText);
  ol->addRow(sortoVirta_);
  oikea->addWidget(omat);
  auto* paatos = new QGroupBox(QStringLiteral("Etapin päättäminen"), this);
  paatos->setObjectName(QStringLiteral("Etapinpaattaminen"));
  auto* pl = new QFormLayout(paatos);
  kaantoKulma_ = Kentta(paatos, "Kaantymiskulma", "Kääntymiskulma",
                        "Suunnanmuutos, kun suunta poikkeaa etapin suunnasta yli näin monta astetta",
                        4);
  kaantoAika_ = Kentta(paatos, "Kaantymisaika", "Kääntymisaika",
                       "… ja poikkeama kestää näin monta sekuntia", 4);
  vali_ = Kentta(paatos, "Etapinpituus", "Etapin enimmäispituus",
                 "Etappi päätetään viimeistään näin monen minuutin kuluttua", 5);
  pitoaika_ = Kentta(paatos, "Pitoaika", "Vanhan datan pitoaika",
                     "Etappi päätetään, kun data on ollut vanhaa näin monta sekuntia", 5);
  pl->addRow(QStringLiteral("Käänt&ymiskulma (°):"), kaantoKulma_);
  pl->addRow(QStringLiteral("Kää&ntymisaika (s):"), kaantoAika_);
  pl->addRow(QStringLiteral("Etapin enim&mäispituus (min):"), vali_);
  pl->addRow(QStringLiteral("&Vanhan datan pitoaika (s):"), pitoaika_);
  oikea->addWidget(paatos);
  oikea->addStretch(1);
  sarakkeet->addLayout(oikea);

  // The counters.
  auto* otsikko = new QLabel(QStringLiteral("Lauselas&kurit:"), this);
  ylin->addWidget(otsikko);
  malli_ = new Laskurimalli(this);
  taulukko_ = Nimea(new Laskuritaulukko(this), "Lauselaskurit",
                    "Vastaanotetut, käytetyt ja hylätyt lauseet lajeittain");
  taulukko_->setObjectName(QStringLiteral("Lauselaskurit"));
  taulukko_->setModel(malli_);
  taulukko_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  taulukko_->setSelectionBehavior(QAbstractItemView::SelectRows);
  taulukko_->setSelectionMode(QAbstractItemView::SingleSelection);
  // Tab then leaves the table instead of walking through its cells, so the keyboard reaches the
  // buttons below.
  taulukko_->setTabKeyNavigation(false);
  taulukko_->verticalHeader()->hide();
  taulukko_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  taulukko_->horizontalHeader()->setStretchLastSection(true);
  taulukko_->verticalHeader()->setDefaultSectionSize(taulukko_->fontMetrics().height() + 4);
  // Header, four rows of font height plus 4, and 4 pixels over: with a font 16 pixels high the
  // rows take 80, so the sum is the header plus 84. Laskuritaulukko::sizeHint() returns this same
  // value.
  taulukko_->setMinimumHeight(taulukko_->horizontalHeader()->sizeHint().height() +
                              4 * (taulukko_->fontMetrics().height() + 4) + 4);
  otsikko->setBuddy(taulukko_);
  ylin->addWidget(taulukko_, 1);

  virhe_ = Nimea(new Tulosteksti(this), "Virhe");
  virhe_->setObjectName(QStringLiteral("Instrumenttivirhe"));
  virhe_->setTextFormat(Qt::PlainText);
  virhe_->setWordWrap(true);
  virhe_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  QPalette punainen = virhe_->palette();
  punainen.setColor(QPalette::WindowText, QColor(160, 0, 0));
  virhe_->setPalette(punainen);
  virhe_->hide();
  ylin->addWidget(virhe_);

  napit_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  napit_->setObjectName(QStringLiteral("Instrumenttinapit"));
  QPushButton* ok = napit_->button(QDialogButtonBox::Ok);
  ok->setObjectName(QStringLiteral("Instrumenttiok"));
  Nimea(ok, "OK", "Ottaa arvot käyttöön ja sulkee ikkunan");
  QPushButton* peru = napit_->button(QDialogButtonBox::Cancel);
  peru->setObjectName(QStringLiteral("Instrumenttiperu"));
  // The button's text comes from Qt and may carry the shortcut marker, which does not belong in
  // the name a screen reader speaks.
  peru->setAccessibleName(peru->text().remove(u'&'));
  peru->setAccessibleDescription(QStringLiteral("Sulkee ikkunan muuttamatta arvoja"));
  connect(napit_, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(napit_, &QDialogButtonBox::rejected, this, &QDialog::reject);
  ylin->addWidget(napit_);

  // Connected after the list has been filled. The first item added changes the current index, and
  // lajiValittu() would then run before the stack it uses had been made.
  connect(laji_, &QComboBox::currentIndexChanged, this, &Instrumenttidialogi::lajiValittu);

  // Tab order: the source's column from the top, the values, the counters, the buttons.
  QList<QWidget*> jarjestys{laji_};
  // The controls of all pages go into one chain. Tab skips hidden widgets, so the same order
  // serves whichever kind is picked and need not be rebuilt when it changes.
  for (Lahdesivu* s : lajisivut_) jarjestys += s->ohjaimet();
  jarjestys += {tallenna_, avaa_, sulje_, eksyma_, eranto_, halytysvirta_, kaantoKulma_, kaantoAika_, vali_,
                pitoaika_, taulukko_, ok, peru};
  for (int i = 0; i + 1 < jarjestys.size(); ++i) setTabOrder(jarjestys[i], jarjestys[i + 1]);
}

// A negative index means no choice and changes nothing. QStackedWidget otherwise sizes itself for
// its largest page; giving the hidden pages the Ignored policy leaves the current one to set the
// height.
void Instrumenttidialogi::lajiValittu(int i) {
  if (i < 0) return;
  sivut_->setCurrentIndex(i);
  // Each page as high as its own fields.
  for (int j = 0; j < sivut_->count(); ++j)
    sivut_->widget(j)->setSizePolicy(QSizePolicy::Preferred,
                                     j == i ? QSizePolicy::Preferred : QSizePolicy::Ignored);
  sivut_->adjustSize();
}

// Throws LahdeVirhe when the page's text cannot be parsed, and the caller has to catch it. With
// nothing picked in the list the first page is used.
lahteet::Lahdemaaritys Instrumenttidialogi::maaritys() const {
  const int i = laji_->currentIndex();
  return lahteet::LueLahde(lajisivut_[static_cast<std::size_t>(i < 0 ? 0 : i)]->teksti());
}

void Instrumenttidialogi::naytaVirhe(const QString& teksti) {
  virhe_->setText(teksti);
  virhe_->setVisible(!teksti.isEmpty());
}

QString Instrumenttidialogi::virhe() const {
  // A label counts as visible when its window is too, so this is empty while the dialog itself is
  // not on the screen, even if an error has been set.
  return virhe_->isVisible() ? virhe_->text() : QString();
}

// Takes all the fields into use or none: they are read into a local struct first, and the first
// one refused is reported before the controller or the saved settings have been touched.
bool Instrumenttidialogi::otaArvotKayttoon() {
  using namespace instrumentit;
  Instrumenttiasetukset a;
  try {
    a.eksyma = LueAsetus(S(eksyma_->text()), kEksymaRaja);
    a.eranto = LueAsetus(S(eranto_->text()), kErantoRaja);
    a.halytysvirta = LueAsetus(S(halytysvirta_->text()), kHalytysvirtaRaja);
    a.paattaminen.kaantoKulma = LueAsetus(S(kaantoKulma_->text()), kKaantoKulmaRaja);
    a.paattaminen.kaantoAika = LueAsetus(S(kaantoAika_->text()), kKaantoAikaRaja);
    a.paattaminen.vali = LueAsetus(S(vali_->text()), kValiRaja);
    a.paattaminen.pitoaika = LueAsetus(S(pitoaika_->text()), kPitoaikaRaja);
  } catch (const nav::Exception& e) {
    naytaVirhe(VirheruudunTeksti(QString::fromUtf8(e.what())));
    return false;
  }
  Instrumenttiohjain& o = ikkuna_.instrumentit();
  // The present values are copied and two of them replaced, because the struct also holds the main
  // window's leeway and current, which must survive. The closing and watch settings below are
  // likewise built on those in force.
  Kasiarvot k = o.kasiarvot();
  k.eksyma = a.eksyma;
  k.eranto = a.eranto;
  o.asetaKasiarvot(k);
  o.asetaAsetukset(Asetuksiksi(a.paattaminen, o.asetukset()));
  o.asetaVahtiasetukset(Vahtiasetuksiksi(a.halytysvirta, o.vahtiasetukset()));
  TallennaInstrumenttiarvot(a);
  naytaVirhe({});
  return true;
}

bool Instrumenttidialogi::avaaLahde() {
  lahteet::Lahdemaaritys m;
  try {
    // Parsing comes first because it changes nothing: a mistyped source stops here before any
    // value has been taken into use.
    m = maaritys();
  } catch (const lahteet::LahdeVirhe& e) {
    naytaVirhe(VirheruudunTeksti(QString::fromUtf8(e.what())));
    return false;
  }
  // The values are set before the source opens. They stay in force, and saved, even if the page's
  // own saving or the opening then fails.
  if (!otaArvotKayttoon() || !tallennaSivunMuut()) return false;
  const QString tallenne = tallenna_->isChecked() ? tallennePolku_ : QString();
  try {
    ikkuna_.avaaLahde(m, tallenne);
  } catch (const std::exception& e) {
    naytaVirhe(VirheruudunTeksti(QString::fromUtf8(e.what())));
    // The state is refreshed after a failure as well. The recording box and its path are left as
    // they were, so the user can try again without choosing the file anew.
    paivitaTila();
    return false;
  }
  if (!tallenne.isEmpty()) {
    // The chosen file serves one opening, so the box is cleared once it has been used. The blocked
    // signal keeps tallennusValittu() from running, hence the path is cleared by hand.
    const QSignalBlocker esto(tallenna_);
    tallenna_->setChecked(false);
    tallennePolku_.clear();
  }
  naytaVirhe({});
  paivitaTila();
  return true;
}

bool Instrumenttidialogi::tallennaSivunMuut() {
  const int i = laji_->currentIndex();
  const QString syy = lajisivut_[static_cast<std::size_t>(i < 0 ? 0 : i)]->tallennaMuut();
  if (syy.isEmpty()) return true;
  naytaVirhe(syy);
  return false;
}

void Instrumenttidialogi::suljeLahde() {
  ikkuna_.instrumentit().sulje();
  naytaVirhe({});
  paivitaTila();
}

void Instrumenttidialogi::tallennusValittu(bool valittu) {
  if (!valittu) {
    tallennePolku_.clear();
    paivitaTila();
    return;
  }
  const QString polku = ikkuna_.tiedostot().valitseInstrumenttidata();
  if (polku.isEmpty()) {
    // No file was chosen, so the tick is taken back with the signal blocked to keep this handler
    // from being entered again. The path needs no clearing, since unticking the box has already
    // emptied it.
    const QSignalBlocker esto(tallenna_);
    tallenna_->setChecked(false);
    return;
  }
  tallennePolku_ = polku;
  paivitaTila();
}

QString Instrumenttidialogi::valitseToistettava() {
  return ikkuna_.tiedostot().valitseToistettava();
}

void Instrumenttidialogi::paivitaTila() {
  Instrumenttiohjain& o = ikkuna_.instrumentit();
  const lahteet::Lahde* l = o.lahde();
  QString t = TilanTeksti(l);
  // A recording in progress is named before a file waiting for the next opening, so the line tells
  // where the data is going now.
  if (o.tallentaa())
    t += QStringLiteral("\nTallennetaan tiedostoon %1").arg(Q(o.tallentaja().polku()));
  else if (!tallennePolku_.isEmpty())
    t += QStringLiteral("\nTallennetaan avattaessa tiedostoon %1").arg(tallennePolku_);
  tila_->setText(t);
  sulje_->setEnabled(l != nullptr);
  // A recording already running goes on; another one is begun when it has ended.
  tallenna_->setEnabled(!o.tallentaa());
  const instrumentit::Kasiarvot& k = o.kasiarvot();
  const char erotin = nav::DecimalSeparator();
  // The direction is padded to three digits and the speed is in tenths of a knot: a leeway of -3,
  // direction 45 and speed 15 read "Sorto −3°, virta 045° 1,5 kn" when the separator is a comma.
  sortoVirta_->setText(QStringLiteral("Sorto %1°, virta %2° %3%4%5 kn (pääikkunasta)")
                           .arg(Etumerkki(k.sorto))
                           .arg(k.virranSuunta, 3, 10, QLatin1Char('0'))
                           .arg(k.virranNopeus / 10)
                           .arg(QLatin1Char(erotin))
                           .arg(k.virranNopeus % 10));
}

// Accept and reject both end here, so OK is checked in this one place, while Cancel and Esc skip
// the check. OK does not open the picked source, and Cancel does not undo values that "Avaa lähde"
// has already taken into use.
void Instrumenttidialogi::done(int r) {
  // OK keeps the values: a wrong one keeps the dialog open with it.
  if (r == QDialog::Accepted && (!otaArvotKayttoon() || !tallennaSivunMuut())) return;
  // Stopped so that a closed dialog which still exists does not go on reading the counters each
  // second.
  ajastin_.stop();
  QDialog::done(r);
}
