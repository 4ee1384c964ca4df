/*
 * Takes an observed position for a row of the leg table, shows while it is typed how far it lies
 * from the reckoned one and what current would explain the gap, and has it recorded or removed.
 * The dialog reads the sheet itself but changes it only through callbacks, which Havaintokomento
 * sets before exec(). A change of the row or of a position field runs paivita(), which rebuilds
 * the result lines, the current's texts and the button states from nothing. Handlers that can fail
 * go through aja(), whose false result keeps the dialog open with what was typed.
 */
#include "ui/havaintoikkuna.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include "nav/errors.h"
#include "sheet/havainto.h"
#include "sheet/komentaja.h"
#include "sheet/sheet.h"
#include "ui/dispatcher.h"
#include "ui/maskedit.h"
#include "ui/saavutettavuus.h"
#include "ui/sovellus.h"

namespace {

// Q and S convert between the sheet's UTF-8 std::string and the widgets' QString.
QString Q(const std::string& s) {
  return QString::fromStdString(s);
}

std::string S(const QString& s) {
  return s.toStdString();
}

}  // namespace

// The widgets are built and the row list filled before any signal is connected, because paivita()
// touches nearly every widget and must not run while some are still missing. The first fill is
// therefore done by hand at the end.
Havaintoikkuna::Havaintoikkuna(const sheet::Laskenta& laskenta, QWidget* parent)
    : QDialog(parent), laskenta_(laskenta) {
  setObjectName(QStringLiteral("Havaintoikkuna"));
  setWindowTitle(QStringLiteral("Havaittu paikka"));
  setFont(LomakkeenFontti());

  auto* ulko = new QVBoxLayout(this);
  auto* ruudukko = new QGridLayout;
  ulko->addLayout(ruudukko);

  auto otsikko = [&](const QString& teksti, int r, int c, int leveys = 1) {
    auto* l = new QLabel(teksti, this);
    l->setTextFormat(Qt::PlainText);
    ruudukko->addWidget(l, r, c, 1, leveys);
    return l;
  };
  auto maski = [&](const char* nimi, const char* maski, const char* alku, const char* kuvaus) {
    auto* m = new MaskEdit(QString::fromLatin1(maski), QString::fromLatin1(alku), this);
    m->setObjectName(QString::fromLatin1(nimi));
    m->setAccessibleName(QString::fromUtf8(kuvaus));
    m->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("0000,0")));
    return m;
  };
  auto lista = [&](const char* nimi, const QStringList& kohdat, const char* kuvaus) {
    auto* c = new Valintalista(this);
    c->setObjectName(QString::fromLatin1(nimi));
    c->setAccessibleName(QString::fromUtf8(kuvaus));
    c->setFocusPolicy(Qt::StrongFocus);
    c->addItems(kohdat);
    // addItems() on an empty combo box selects its first item. Going back to -1 leaves the
    // hemisphere unchosen, so its text is empty until the user picks one and N or E is never
    // assumed.
    c->setCurrentIndex(-1);
    return c;
  };

  otsikko(QStringLiteral("Etappitaulukon rivi"), 0, 0, 3);
  // Known by what it chooses, the row picked being its value.
  rivi_ = new Valintalista(this);
  rivi_->setObjectName(QStringLiteral("Havaintorivi"));
  rivi_->setAccessibleName(QStringLiteral("Etappitaulukon rivi"));
  rivi_->setAccessibleDescription(QStringLiteral("Rivi, jonka loppuun havainto kuuluu"));
  for (const int r : laskenta_.HavaintoRivit()) rivi_->addItem(QString::number(r));
  // The newest row is offered first. With no rows this sets -1, no choice, which paivita() and
  // rivinHavainto() test for.
  rivi_->setCurrentIndex(rivi_->count() - 1);
  ruudukko->addWidget(rivi_, 0, 3);

  otsikko(QStringLiteral("Latitudi"), 1, 0, 3);
  otsikko(QStringLiteral("Longitudi"), 1, 3, 3);
  // The masks are those of the departure's position fields, so a fix is typed in the same form as
  // the departure.
  latias_ = maski("Havlatias", sheet::KentanMaski(sheet::Field::Lahtolatias), "",
                  "Havaitun paikan latitudi, asteet");
  latimin_ = maski("Havlatimin", sheet::KentanMaski(sheet::Field::Lahtolatimin), "",
                   "Havaitun paikan latitudi, minuutit");
  latiBox_ = lista("HavLatiBox", {QStringLiteral("N"), QStringLiteral("S")},
                   "Havaitun paikan latitudi, pohjoinen tai eteläinen");
  lonas_ = maski("Havlonas", sheet::KentanMaski(sheet::Field::Lahtolonas), "",
                 "Havaitun paikan longitudi, asteet");
  lonmin_ = maski("Havlonmin", sheet::KentanMaski(sheet::Field::Lahtolonmin), "",
                  "Havaitun paikan longitudi, minuutit");
  longiBox_ = lista("HavLongiBox", {QStringLiteral("E"), QStringLiteral("W")},
                    "Havaitun paikan longitudi, itäinen tai läntinen");
  const QList<QWidget*> kentat = {latias_, latimin_, latiBox_, lonas_, lonmin_, longiBox_};
  for (int i = 0; i < kentat.size(); ++i) ruudukko->addWidget(kentat[i], 2, i);

  // On at first: a navigator restarts the reckoning at a fix.
  jatka_ = new QCheckBox(QStringLiteral("&Jatka laskentaa havaitusta paikasta"), this);
  jatka_->setObjectName(QStringLiteral("Jatkahavainnosta"));
  jatka_->setAccessibleName(QStringLiteral("Jatka laskentaa havaitusta paikasta"));
  jatka_->setAccessibleDescription(
      QStringLiteral("Seuraavat etapit lasketaan havaitusta paikasta eikä lasketusta paikasta"));
  jatka_->setFocusPolicy(Qt::StrongFocus);
  jatka_->setChecked(true);
  ruudukko->addWidget(jatka_, 3, 0, 1, 6);

  auto tulos = [&](const char* nimi, const char* kuvaus) {
    auto* l = new Tulosteksti(this);
    l->setObjectName(QString::fromLatin1(nimi));
    l->setAccessibleName(QString::fromUtf8(kuvaus));
    l->setTextFormat(Qt::PlainText);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    ulko->addWidget(l);
    return l;
  };
  arvio_ = tulos("Arviopaikka", "Laskettu paikka");
  ero_ = tulos("Havaintoero", "Havaitun paikan etäisyys ja suunta laskettuun paikkaan nähden");
  aika_ = tulos("Havaintoaika", "Kulunut aika");
  virta_ = tulos("Havaintovirta", "Löydetty virta");

  auto* napit = new QHBoxLayout;
  ulko->addLayout(napit);
  auto nappi = [&](const char* nimi, const QString& teksti, const char* kuvaus) {
    auto* b = new QPushButton(teksti, this);
    b->setObjectName(QString::fromLatin1(nimi));
    b->setAccessibleDescription(QString::fromUtf8(kuvaus));
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter typed in a field
    // would then press one of them, possibly recording a fix by accident.
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::StrongFocus);
    napit->addWidget(b);
    return b;
  };
  kirjaa_ = nappi("Kirjaahavainto", QStringLiteral("&Kirjaa havainto"),
                  "Liitä havaittu paikka valitun rivin loppuun");
  kayta_ = nappi("Kaytavirtaa", QStringLiteral("Käytä &virtaa"),
                 "Kirjaa havainto ja vie virran suunta ja nopeus seuraavan etapin kenttiin");
  poista_ = nappi("Poistahavainto", QStringLiteral("&Poista havainto"),
                  "Poista valitun rivin havaittu paikka");
  auto* sulje = nappi("Suljehavainto", QStringLiteral("&Sulje"), "Sulje muuttamatta mitään");
  sulje->setAccessibleName(QStringLiteral("Sulje havaittu paikka"));

  // Each field's range checked as it is left for another control of this window; the text
  // is never changed (sheet/havainto.h).
  struct Tarkistus {
    MaskEdit* kentta;
    const char* nimi;
    std::size_t k;  // the field's place in the texts
  };
  // The last number is an index into tekstit(), so it has to follow that order: 1 and 2 are the
  // latitude's degrees and minutes, 4 and 5 the longitude's. Indexes 3 and 6 are the hemisphere
  // lists, which have no exit check.
  const QList<Tarkistus> tarkistukset = {{latias_, "HavlatiasExit", 1},
                                         {latimin_, "HavlatiminExit", 2},
                                         {lonas_, "HavlonasExit", 4},
                                         {lonmin_, "HavlonminExit", 5}};
  for (const Tarkistus& t : tarkistukset) {
    connect(t.kentta, &MaskEdit::focusLeft, this, [this, t](Qt::FocusReason syy) {
      // Not when the window itself loses the focus (to the error box, another window), nor
      // when a refused field takes it back.
      if (syy == Qt::ActiveWindowFocusReason || syy == Qt::PopupFocusReason ||
          syy == Qt::OtherFocusReason)
        return;
      // A field can also lose the focus because the dialog is being hidden; no error box should
      // come up then.
      if (!isVisible()) return;
      // On failure the focus goes back with OtherFocusReason. The control that had just received
      // it then loses it for that reason, which the test above ignores; otherwise two fields with
      // bad values could each refuse and pull the focus back and forth.
      const bool kay = aja(QString::fromLatin1(t.nimi),
                           [this, t] { sheet::TarkistaHavaintokentta(tekstit(), t.k); });
      // Refused: the field keeps the focus with what was typed.
      if (!kay) t.kentta->setFocus(Qt::OtherFocusReason);
    });
    connect(t.kentta, &MaskEdit::maskTextChanged, this, &Havaintoikkuna::paivita);
  }
  for (QComboBox* c : {rivi_, latiBox_, longiBox_})
    connect(c, &QComboBox::currentIndexChanged, this, &Havaintoikkuna::paivita);
  connect(kirjaa_, &QPushButton::clicked, this, [this] { toteuta(false); });
  connect(kayta_, &QPushButton::clicked, this, [this] { toteuta(true); });
  connect(poista_, &QPushButton::clicked, this, &Havaintoikkuna::poista);
  connect(sulje, &QPushButton::clicked, this, &QDialog::reject);
  // Connected after paivita(), so on a row change the figures are first worked out from the old
  // texts, then a stored fix is filled in and each changed field runs paivita() again. If the
  // stored texts equal those already shown, no field signals, and the first run has already given
  // the right result.
  connect(rivi_, &QComboBox::currentIndexChanged, this, &Havaintoikkuna::naytaHavainto);

  setTabOrder(rivi_, latias_);
  for (int i = 0; i + 1 < kentat.size(); ++i) setTabOrder(kentat[i], kentat[i + 1]);
  setTabOrder(longiBox_, jatka_);
  setTabOrder(jatka_, kirjaa_);
  setTabOrder(kirjaa_, kayta_);
  setTabOrder(kayta_, poista_);
  setTabOrder(poista_, sulje);
  // The row was chosen before the signals were connected, so neither slot has run for it.
  // paivita() is called as well because naytaHavainto() does nothing for a row without a fix,
  // which would leave the buttons in their initial enabled state.
  naytaHavainto();
  paivita();
  latias_->setFocus(Qt::TabFocusReason);
}

// The order is fixed: 0 the row, 1 to 3 the latitude's degrees, minutes and hemisphere, 4 to 6 the
// same for the longitude. The exit checks and naytaHavainto() index by it.
std::vector<std::string> Havaintoikkuna::tekstit() const {
  return {S(rivi_->currentText()),    S(latias_->maskText()), S(latimin_->maskText()),
          S(latiBox_->currentText()), S(lonas_->maskText()),  S(lonmin_->maskText()),
          S(longiBox_->currentText())};
}

// What is recorded: the position texts together with the choice whether the reckoning continues
// from the fix. The row stays at index 0, where Havaintokomento may replace it.
std::vector<std::string> Havaintoikkuna::kirjattavat() const {
  return sheet::KirjattavatTekstit(tekstit(), jatka_->isChecked());
}

// With a runner set, a failure of f is reported there and comes back as false. Without one, f is
// called directly and its exception passes on to the caller.
bool Havaintoikkuna::aja(const QString& nimi, const std::function<void()>& f) {
  if (ajo_) return ajo_(nimi, f);
  f();
  return true;
}

// Matches by row number, not by place in the list, since only some rows have a fix. Use the
// pointer at once and do not keep it over a change of the sheet.
const sheet::Havainto* Havaintoikkuna::rivinHavainto() const {
  if (rivi_->currentIndex() < 0) return nullptr;
  const int rivi = rivi_->currentText().toInt();
  for (const sheet::Havainto& h : laskenta_.Havainnot())
    if (h.Rivi == rivi) return &h;
  return nullptr;
}

// A row without a fix leaves the fields as they are, so a position already typed survives choosing
// another row for it.
void Havaintoikkuna::naytaHavainto() {
  const sheet::Havainto* h = rivinHavainto();
  if (!h) return;
  const std::vector<std::string> t = sheet::HavainnonTekstit(*h);
  latias_->setMaskText(Q(t[1]));
  latimin_->setMaskText(Q(t[2]));
  latiBox_->setCurrentIndex(latiBox_->findText(Q(t[3])));
  lonas_->setMaskText(Q(t[4]));
  lonmin_->setMaskText(Q(t[5]));
  longiBox_->setCurrentIndex(longiBox_->findText(Q(t[6])));
  jatka_->setChecked(h->Jatka);
}

bool Havaintoikkuna::korvataanko() {
  return KysyKyllaEi(this, windowTitle(),
                     QStringLiteral("Rivillä %1 on jo havaittu paikka. Korvataanko se uudella?")
                         .arg(rivi_->currentText()),
                     QStringLiteral("Korvauskysymys"), false);
}

// The count test matters: in an empty list the index is -1 and count() - 1 is -1 too, which would
// pass as the last row.
bool Havaintoikkuna::viimeinenRivi() const {
  return rivi_->count() > 0 && rivi_->currentIndex() == rivi_->count() - 1;
}

// The callback tells whether a fix for the last row would close a running leg. It is asked here to
// decide on the note and again in toteuta(), as the answer may change while the dialog is open.
void Havaintoikkuna::setUusiRivi(std::function<bool()> uusiRivi) {
  uusiRivi_ = std::move(uusiRivi);
  if (!uusiRivi_ || !uusiRivi_()) return;
  etappi_ = new Tulosteksti(
      QStringLiteral("Havainto päättää instrumenttien käynnissä olevan etapin: viimeisen rivin "
                     "havainto kirjataan päätetyn etapin riville."),
      this);
  etappi_->setObjectName(QStringLiteral("Havaintoetappi"));
  etappi_->setAccessibleName(QStringLiteral("Käynnissä oleva etappi"));
  etappi_->setTextFormat(Qt::PlainText);
  etappi_->setWordWrap(true);
  // The constructor made this layout a QVBoxLayout with the grid at index 0, so index 1 puts the
  // note between the grid and the first result line.
  static_cast<QBoxLayout*>(layout())->insertWidget(1, etappi_);
}

void Havaintoikkuna::toteuta(bool kayta) {
  kaytaVirtaa_ = kayta;
  if (!toteutus_ || !sheet::HavaintoValmis(tekstit())) return;
  // A fix taken now goes to the row of the leg it closes: the last row's fix stays.
  const bool uudelle = uusiRivi_ && viimeinenRivi() && uusiRivi_();
  // The question comes only when the fix would replace one on the same row; a fix that goes to a
  // newly closed leg's row replaces nothing.
  if (rivinHavainto() && !uudelle && !korvataanko()) return;
  const bool onnistui =
      aja(kayta ? QStringLiteral("KaytavirtaaClick") : QStringLiteral("KirjaahavaintoClick"),
          [this, kayta] {
            // The exit checks look at one field at a time and are skipped for some focus changes,
            // so the whole position is checked before the callback may change the sheet. If either
            // call throws, accept() is not reached.
            sheet::TarkistaHavainto(tekstit());
            toteutus_(*this, kayta);
          });
  if (onnistui) accept();
}

void Havaintoikkuna::poista() {
  if (!poisto_ || !rivinHavainto()) return;
  const std::string rivi = S(rivi_->currentText());
  if (aja(QStringLiteral("PoistahavaintoClick"), [this, &rivi] { poisto_(rivi); })) accept();
}

// Starts with recording disabled and the results blank, so each early return leaves a consistent
// state. Removal depends only on the row having a fix, not on what is typed.
void Havaintoikkuna::paivita() {
  virsu_.clear();
  virno_.clear();
  kirjaa_->setEnabled(false);
  kayta_->setEnabled(false);
  poista_->setEnabled(rivinHavainto() != nullptr);
  for (QLabel* l : {arvio_, ero_, aika_, virta_}) l->clear();
  if (rivi_->currentIndex() < 0) {
    arvio_->setText(QStringLiteral("Etappitaulukossa ei ole laskettua riviä."));
    return;
  }
  // Figures only for a whole position: nothing untyped is read as 0.
  if (!sheet::HavaintoValmis(tekstit())) {
    arvio_->setText(
        QStringLiteral("Anna havaittu paikka: asteet, minuutit ja pallonpuolisko kumpaankin."));
    return;
  }
  const int rivi = rivi_->currentText().toInt();
  sheet::Virtalaskelma lk;
  try {
    // This runs on every edit, so a bad value is told in the result line instead of a modal error
    // box.
    sheet::TarkistaHavainto(tekstit());
    const sheet::Havainto h = sheet::HavaintoPaikka(tekstit());
    lk = laskenta_.LaskeVirta(rivi, h.Lati, h.Longi);
  } catch (const std::exception& e) {
    arvio_->setText(QStringLiteral("Havaittua paikkaa ei voi lukea: ") +
                    VirheruudunTeksti(QString::fromUtf8(e.what())));
    return;
  }
  const sheet::VirtaTekstit t = sheet::VirranTekstit(lk);
  // The first arg() fills %1 with the row; the two-argument call then fills the lowest markers
  // left, %2 and %3, in one pass.
  QString arvio = QStringLiteral("Laskettu paikka rivin %1 lopussa: %2 %3")
                      .arg(rivi)
                      .arg(Q(t.ArvioLati), Q(t.ArvioLongi));
  if (lk.AlkuHavainto) arvio += QStringLiteral(" (laskettu rivin %1 havainnosta)").arg(lk.Alku);
  arvio_->setText(arvio);
  ero_->setText(lk.Virta.Paikallaan()
                    ? QStringLiteral("Havaittu paikka on sama kuin laskettu paikka.")
                    : QStringLiteral("Havaittu paikka on %1 M lasketusta paikasta suuntaan %2.")
                          .arg(Q(t.Matka), Q(t.Suunta)));
  // Reckoned from an earlier fix, Aika counts from that fix and AikaLahdosta from the departure;
  // otherwise Aika itself counts from the departure.
  aika_->setText(lk.AlkuHavainto
                     ? QStringLiteral("Aika rivin %1 havainnosta: %2 h (lähdöstä %3 h).")
                           .arg(lk.Alku)
                           .arg(Q(t.Aika), Q(t.AikaLahdosta))
                     : QStringLiteral("Aika lähdöstä: %1 h.").arg(Q(t.Aika)));
  QString virta;
  const auto kenttiin = sheet::VirtaKenttiin(lk.Virta);
  // Tested before Paikallaan(): when no time has passed the speed is unknown even if the two
  // positions coincide, and the text must not claim 0,0 kn.
  if (!lk.Virta.Nopeus) {
    virta = QStringLiteral("Virtaa ei voi laskea: aikaa ei ole kulunut.");
  } else if (lk.Virta.Paikallaan()) {
    virta = QStringLiteral("Virta: ei virtaa (nopeus 0,0 kn).");
  } else {
    virta = QStringLiteral("Virta: suunta %1, nopeus %2 kn.").arg(Q(t.VS), Q(t.VN));
    if (!kenttiin) {
      virta += QStringLiteral(
          " Virta on voimakkaampi kuin virtakenttään mahtuu (enintään 9,9 kn): "
          "tarkista havaittu paikka.");
    }
  }
  virta_->setText(virta);
  // The fix can be recorded even when no current could be found or it is too strong; only moving
  // the current into the fields needs kenttiin.
  kirjaa_->setEnabled(true);
  if (kenttiin) {
    virsu_ = kenttiin->Virsuruutu;
    virno_ = kenttiin->Virnoruutu;
    kayta_->setEnabled(true);
  }
}

// ---------------------------------------------------------------------------------------

Havaintokomento::Havaintokomento(QWidget* ikkuna, sheet::Komentaja& komentaja, Dispatcher& ohjain)
    : QObject(ikkuna), ikkuna_(ikkuna), komentaja_(komentaja), ohjain_(ohjain) {}

void Havaintokomento::lisaaValikkoon(QMenu* ohjelma, const sheet::Kaytettavyys& tilat) {
  ohjelma->addSeparator();
  toiminto_ = ohjelma->addAction(QStringLiteral("&Havaittu paikka…"));
  toiminto_->setObjectName(QStringLiteral("Havaittupaikka1"));
  connect(toiminto_, &QAction::triggered, this, [this] {
    ohjain_.run(Dispatcher::Handler{QStringLiteral("Havaittupaikka1Click"),
                                    [this] { Havaittupaikka1Click(); }});
  });
  // Gives the new action its state at once; before this method has run, naytaTila() has no action
  // to set.
  naytaTila(tilat);
}

void Havaintokomento::naytaTila(const sheet::Kaytettavyys& tilat) {
  if (toiminto_) toiminto_->setEnabled(tilat.havainto);
}

void Havaintokomento::Havaittupaikka1Click() {
  if (!komentaja_.Kaytettavissa().havainto) return;
  Havaintoikkuna d(komentaja_.laskenta(), ikkuna_);
  // Dispatcher::run shows a failure in the error box and returns false, which the dialog takes as
  // refused.
  d.setAjo([this](const QString& nimi, const std::function<void()>& f) {
    return ohjain_.run(Dispatcher::Handler{nimi, f});
  });
  if (paattaisi_) d.setUusiRivi(paattaisi_);
  d.setToteutus([this](const Havaintoikkuna& h, bool kayta) {
    std::vector<std::string> tekstit = h.kirjattavat();
    std::string virsu = h.virsuteksti(), virno = h.virnoteksti();
    // With the instruments a fix for the last row is taken now: the running leg is closed
    // and entered first, and the fix kept for its row, the current found from that row.
    if (paata_ && h.viimeinenRivi() && paata_()) {
      // Read again from the sheet, because the dialog's list was filled before the leg was closed.
      // If its last row was 4 and the sheet now ends at 5, the text "4" becomes "5".
      const std::vector<int> rivit = komentaja_.laskenta().HavaintoRivit();
      if (!rivit.empty() && std::to_string(rivit.back()) != tekstit[0]) {
        tekstit[0] = std::to_string(rivit.back());
        if (kayta) {
          // The dialog found its current against the old last row. The new row has its own
          // reckoned position and time, so the direction and speed are worked out anew.
          const sheet::Havainto f = sheet::HavaintoPaikka(tekstit);
          const auto kenttiin = sheet::VirtaKenttiin(
              komentaja_.laskenta().LaskeVirta(rivit.back(), f.Lati, f.Longi).Virta);
          // Thrown before AjaHavainto(), so the fix is not recorded and the dialog stays open.
          if (!kenttiin)
            throw nav::Exception(
                "Virta on voimakkaampi kuin virtakenttään mahtuu (enintään 9,9 kn).");
          virsu = kenttiin->Virsuruutu;
          virno = kenttiin->Virnoruutu;
        }
      }
    }
    komentaja_.AjaHavainto(tekstit);
    if (!kayta) return;
    // As if typed into the current's fields and each left in turn.
    auto* virsuKentta = ikkuna_->findChild<MaskEdit*>(QStringLiteral("Virsuruutu"));
    // Both fields are found by object name in the main window, so these names must match the ones
    // given there.
    auto* virnoKentta = ikkuna_->findChild<MaskEdit*>(QStringLiteral("Virnoruutu"));
    virsuKentta->setMaskText(Q(virsu));
    komentaja_.Aja(sheet::Toiminto::VirsuruutuExit);
    virnoKentta->setMaskText(Q(virno));
    komentaja_.Aja(sheet::Toiminto::VirnoruutuExit);
  });
  d.setPoisto([this](const std::string& rivi) { komentaja_.AjaHavainnonPoisto(rivi); });
  // The result is not needed: by the time the dialog is accepted, the callbacks have already
  // changed the sheet.
  d.exec();
}
