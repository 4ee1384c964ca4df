#include "ui/instrumenttiohjain.h"

#include <QApplication>
#include <QLineEdit>
#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "nav/errors.h"
#include "nav/notation.h"
#include "nav/real.h"
#include "nav/sailing.h"
#include "sheet/havainto.h"
#include "sheet/komentaja.h"
#include "sheet/sheet.h"
#include "sheet/taulukko.h"
#include "sheet/view.h"
#include "ui/dispatcher.h"

namespace {

using sheet::Field;

// The leg's fields, from the time to the current's rate.
constexpr int kEnsimmainen = static_cast<int>(Field::Aikaruutu);
constexpr int kViimeinen = static_cast<int>(Field::Virnoruutu);
// Both ends are included, and the loops below cast each number in between back to a Field, so the
// leg's fields must stay consecutive in the enum.
constexpr int kKenttia = kViimeinen - kEnsimmainen + 1;

// What the navigator has in the leg fields: their texts and value-given flags, the focus,
// the cursor and the selection; put back after a leg from the instruments is entered.
class Kirjoitus {
 public:
  explicit Kirjoitus(sheet::View& v) : v_(v) {
    for (int i = 0; i < kKenttia; ++i) tekstit_[i] = v.text(static_cast<Field>(kEnsimmainen + i));
    tagit_ = {v.tag(sheet::Flag::Aikaruutu), v.tag(sheet::Flag::Matkaruutu)};
    fokus_ = QApplication::focusWidget();
    if (auto* e = qobject_cast<QLineEdit*>(fokus_.data())) {
      kursori_ = e->cursorPosition();
      valinta_ = e->selectionStart();
      valintaPituus_ = static_cast<int>(e->selectedText().size());
    }
  }
  ~Kirjoitus() {
    for (int i = 0; i < kKenttia; ++i) {
      const auto f = static_cast<Field>(kEnsimmainen + i);
      // Only a changed field is written, so an untouched one keeps its editing state.
      if (v_.text(f) != tekstit_[i]) v_.setText(f, tekstit_[i]);
    }
    // The flags follow the texts, so the saved values stand whatever writing the texts did to
    // them.
    v_.setTag(sheet::Flag::Aikaruutu, tagit_[0]);
    v_.setTag(sheet::Flag::Matkaruutu, tagit_[1]);
    // Null when nothing had the focus at the start, or when that widget has been deleted since,
    // for instance while an error box was open.
    if (!fokus_) return;
    if (QApplication::focusWidget() != fokus_) fokus_->setFocus(Qt::OtherFocusReason);
    if (auto* e = qobject_cast<QLineEdit*>(fokus_.data())) {
      // With a selection starting at 2, length 3 and the cursor at 2, setSelection(5, -3) selects
      // the same characters and leaves the cursor at 2. With the cursor at 5, setSelection(2, 3)
      // does.
      if (valinta_ >= 0 && valintaPituus_ > 0) {
        // The selection with the cursor at the end it had.
        if (kursori_ == valinta_)
          e->setSelection(valinta_ + valintaPituus_, -valintaPituus_);
        else
          e->setSelection(valinta_, valintaPituus_);
      } else {
        e->setCursorPosition(kursori_);
      }
    }
  }
  Kirjoitus(const Kirjoitus&) = delete;
  Kirjoitus& operator=(const Kirjoitus&) = delete;

 private:
  sheet::View& v_;
  std::array<std::string, kKenttia> tekstit_;
  std::array<int, 2> tagit_{};
  QPointer<QWidget> fokus_;
  int kursori_ = 0, valinta_ = -1, valintaPituus_ = 0;
};

}  // namespace

Instrumenttiohjain::Instrumenttiohjain(sheet::Komentaja& komentaja, sheet::View& nakyma,
                                       Dispatcher& ohjain, QObject* parent)
    : QObject(parent), komentaja_(komentaja), nakyma_(nakyma), ohjain_(ohjain) {
  ajastin_.setInterval(1000);
  connect(&ajastin_, &QTimer::timeout, this, &Instrumenttiohjain::tick);
  // The runner belongs to the window and goes before this child of it: never removed.
  komentaja_.Kuuntele([this](const sheet::Tiedote& t) { katsoViite(t); });
}

Instrumenttiohjain::~Instrumenttiohjain() {
  // The source closes without telling this half-gone object.
  if (lahde_) lahde_->disconnect(this);
}

lahteet::Rivinaika Instrumenttiohjain::LauseenAika() {
  struct Lukija {
    instrumentit::Reader reader;
    instrumentit::Sentence lause;
  };
  // Shared so that copies of the returned function go on with the same reader. It is separate from
  // lukija_, whose state this reading leaves alone.
  auto l = std::make_shared<Lukija>();
  return [l](std::string_view rivi) -> std::optional<double> {
    using instrumentit::SentenceType;
    if (l->reader.Read(rivi, l->lause) != instrumentit::Outcome::kUsed) return std::nullopt;
    switch (l->lause.type) {
      case SentenceType::kZDA:
      case SentenceType::kRMC:
      case SentenceType::kGGA:
      case SentenceType::kGLL:
        return l->lause.utc_seconds;
      default:
        return std::nullopt;
    }
  };
}

void Instrumenttiohjain::avaa(const lahteet::Lahdemaaritys& maaritys) {
  sulje();
  std::unique_ptr<lahteet::Lahde> lahde = lahteet::LuoLahde(maaritys, LauseenAika());
  // A Signal K server's messages, and a replay that may hold them, are lines longer than a
  // sentence: split as the recorder splits them.
  viestirivit_.reset();
  signalk_.Reset();  // a new server: its own vessel and sources
  if (maaritys.laji == lahteet::Lahdelaji::SignalK || maaritys.laji == lahteet::Lahdelaji::Tiedosto)
    viestirivit_.emplace();
  connect(lahde.get(), &lahteet::Lahde::vastaanotettu, this, &Instrumenttiohjain::vastaanotettu);
  connect(lahde.get(), &lahteet::Lahde::tilaMuuttui, this,
          [this](lahteet::Lahde::Tila tila, const QString&) {
            if (tila == lahteet::Lahde::Tila::Suljettu && lahde_) {
              // A replay read to its end: its last line without a line end.
              const double t = lahde_->kello();
              jakaja_.Finish([&](std::string_view rivi) { lue(t, rivi); });
              if (viestirivit_) {
                lue(t, viestirivit_->kesken());
                viestirivit_.emplace();
              }
              anna();
              tiedota();
            }
            emit muuttui();
          });
  lahde->avaa();
  if (lahde->tila() == lahteet::Lahde::Tila::Virhe) {
    throw nav::Exception("Instrumenttilähdettä " + lahteet::LahdeTeksti(maaritys) +
                         " ei voitu avata: " + lahde->syy().toStdString());
  }
  lahde_ = std::move(lahde);
  ajastin_.start();
  emit muuttui();
}

void Instrumenttiohjain::sulje() {
  ajastin_.stop();
  if (!lahde_) return;
  // Deleted once its signals have been delivered.
  lahteet::Lahde* l = lahde_.release();
  // lahde_ is already null here, and disconnecting before closing keeps the state handler from
  // taking this for the end of a replay.
  l->disconnect(this);
  l->sulje();
  l->deleteLater();
  emit muuttui();
}

instrumentit::Datatila Instrumenttiohjain::datatila() const {
  if (!lahde_) return {};
  instrumentit::Datatila d = muodostaja_.Tila(lahde_->kello());
  // A source that is not open (a device unplugged, a connection dropped) gives no data from
  // that moment, not only once the last sentence has grown old.
  if (lahde_->tila() != lahteet::Lahde::Tila::Auki) d.eiDataa = true;
  return d;
}

void Instrumenttiohjain::vastaanotettu(const QByteArray& tavut, double aika) {
  if (tallentaja_.kaynnissa()) tallentaja_.kirjaa(tavut, aika);
  const std::string_view bitit(tavut.constData(), static_cast<std::size_t>(tavut.size()));
  if (viestirivit_) {
    viestirivit_->Lisaa(bitit, [&](std::string_view rivi) { lue(aika, rivi); });
  } else {
    jakaja_.Feed(bitit, [&](std::string_view rivi) { lue(aika, rivi); });
  }
  anna();
  tiedota();
  // Stale data coming back is shown at once.
  const instrumentit::Datatila tila = muodostaja_.Tila(aika);
  if (tila != edellinenTila_) {
    edellinenTila_ = tila;
    emit muuttui();
  }
  emit luettu();
}

void Instrumenttiohjain::tick() {
  if (!lahde_) return;
  const double t = lahde_->kello();
  muodostaja_.Aika(t, valmiit_);
  vahti_.Aika(t, tapahtumat_);
  anna();
  tiedota();
  edellinenTila_ = muodostaja_.Tila(t);
  emit muuttui();
}

bool Instrumenttiohjain::paataEtappi() {
  if (!lahde_) return false;
  // Tells whether the leg was closed, not whether it reached the sheet: it may still be waiting in
  // odottavat_.
  const bool suljettu =
      muodostaja_.Paata(lahde_->kello(), instrumentit::Paattymissyy::kKomento, valmiit_);
  anna();
  emit muuttui();
  return suljettu;
}

void Instrumenttiohjain::anna() {
  for (auto& e : valmiit_) odottavat_.push_back(std::move(e));
  valmiit_.clear();
  // Never inside a leg being entered, nor while a modal window (the error box, a dialog)
  // waits for the navigator: the legs wait, and the timer tries again.
  if (antamassa_ || QApplication::activeModalWidget()) return;
  annaKaikki();
}

bool Instrumenttiohjain::annaKaikki() {
  antamassa_ = true;
  while (!odottavat_.empty() && annaYksi(odottavat_.front())) odottavat_.pop_front();
  antamassa_ = false;
  return odottavat_.empty();
}

bool Instrumenttiohjain::havaintoPaattaisi() const {
  if (!lahde_ || antamassa_ || !komentaja_.Kaytettavissa().komento(sheet::Command::Okarvotnappi))
    return false;
  // Tried on a copy of the former: nothing changes.
  instrumentit::Etapinmuodostaja koe = muodostaja_;
  std::vector<instrumentit::Muodostettu> v;
  return koe.Paata(lahde_->kello(), instrumentit::Paattymissyy::kHavainto, v);
}

bool Instrumenttiohjain::paataHavaintoon() {
  if (!havaintoPaattaisi()) return false;
  const bool suljettu =
      muodostaja_.Paata(lahde_->kello(), instrumentit::Paattymissyy::kHavainto, valmiit_);
  for (auto& e : valmiit_) odottavat_.push_back(std::move(e));
  valmiit_.clear();
  // Entered now, though the fix window is the modal one: the fix waits for its row.
  const bool annettu = annaKaikki() && suljettu;
  emit muuttui();
  return annettu;
}

bool Instrumenttiohjain::annaYksi(const instrumentit::Muodostettu& e) {
  // Before the departure is accepted (or after the calculation is finished) the sheet takes
  // no leg: it waits.
  if (!komentaja_.Kaytettavissa().komento(sheet::Command::Okarvotnappi)) return false;
  {
    // The inner block ends before the signal below, so the navigator's texts and focus are back
    // when listeners hear of the leg.
    const Kirjoitus kirjoitus(nakyma_);
    // The runner shows a failure itself. Once it returns, the leg counts as given, so a failed
    // entry is not repeated on every tick. The calculation runs only if its command is available
    // after the entry.
    ohjain_.run(
        Dispatcher::Handler{QStringLiteral("Instrumenttietappi"), [this, &e] {
                              komentaja_.AjaEtappi(e.kentat);
                              if (komentaja_.Kaytettavissa().komento(sheet::Command::Laskenappi))
                                komentaja_.Aja(sheet::Toiminto::LaskenappiClick);
                            }});
  }
  emit etappiAnnettu(e);
  return true;
}

std::optional<instrumentit::Elavapaikka> Instrumenttiohjain::elavaPaikka() const {
  return instrumentit::LaskeElavaPaikka(komentaja_.laskenta(), muodostaja_.Kaynnissa(),
                                        muodostaja_.kasiarvot());
}

std::optional<std::pair<QString, QString>> Instrumenttiohjain::paikka() const {
  const auto p = elavaPaikka();
  if (!p) return std::nullopt;
  return std::pair{QString::fromStdString(nav::PaikkaTeksti(p->lati > 0 ? "N" : "S", p->lati)),
                   QString::fromStdString(nav::PaikkaTeksti(p->longi > 0 ? "E" : "W", p->longi))};
}

void Instrumenttiohjain::lue(double t, std::string_view rivi) {
  if (rivi.empty()) return;
  if (rivi.front() == '{') {
    signalk_.Read(t, rivi, paivitykset_);
    for (const instrumentit::SignalKUpdate& u : paivitykset_) kasittele(t, u.outcome, u.sentence);
    return;
  }
  kasittele(t, lukija_.Read(rivi, lause_), lause_);
}

void Instrumenttiohjain::kasittele(double t, instrumentit::Outcome tulos,
                                   const instrumentit::Sentence& s) {
  muodostaja_.Lue(t, tulos, s, valmiit_);
  vahti_.Lue(t, tulos, s, tapahtumat_);
  if (tulos == instrumentit::Outcome::kUsed) satelliitit_.Lisaa(t, s);
}

void Instrumenttiohjain::tiedota() {
  if (tapahtumat_.empty()) return;
  // Taken first: a listener may show a window whose event loop reads more lines.
  std::vector<instrumentit::Halytystapahtuma> tapahtumat;
  tapahtumat.swap(tapahtumat_);
  for (const instrumentit::Halytystapahtuma& e : tapahtumat) {
    if (tallentaja_.kaynnissa())
      tallentaja_.huomauta(e.aika, (e.paalle ? "HÄLYTYS " : "HÄLYTYS OHI ") + e.teksti);
    emit halytys(e);
  }
}

double Instrumenttiohjain::kello() const {
  return lahde_ ? lahde_->kello() : 0;
}

instrumentit::Satelliittivahti::Tila Instrumenttiohjain::vahtitila() const {
  return lahde_ ? vahti_.tila(lahde_->kello()) : instrumentit::Satelliittivahti::Tila{};
}

void Instrumenttiohjain::kuittaa() {
  vahti_.Kuittaa();
  if (tallentaja_.kaynnissa()) tallentaja_.huomauta(kello(), "HÄLYTYKSET KUITATTU");
  emit kuitattu();
  emit muuttui();
}

std::optional<std::pair<double, double>> Instrumenttiohjain::satelliittipaikka() const {
  if (!lahde_) return std::nullopt;
  const double t = lahde_->kello();
  const instrumentit::Satelliittivahti::Tila s = vahti_.tila(t);
  using instrumentit::Halytyslaji;
  if (!s.lati || !s.longi || !s.paikanAika || t - *s.paikanAika > kTuoreus) return std::nullopt;
  if (s.aktiivinen[static_cast<int>(Halytyslaji::kVirheellinen)] ||
      s.aktiivinen[static_cast<int>(Halytyslaji::kEiPaikkaa)])
    return std::nullopt;
  return std::pair{*s.lati, *s.longi};
}

bool Instrumenttiohjain::havaintoKay() const {
  const sheet::Kaytettavyys k = komentaja_.Kaytettavissa();
  if (k.havainto) return true;
  // The running leg is entered first: its row takes the fix once it is long enough to enter.
  const instrumentit::Etapinmuodostaja::Kulku kulku = muodostaja_.Kaynnissa();
  return lahde_ && k.komento(sheet::Command::Okarvotnappi) && kulku.aika >= 60 &&
         kulku.matka >= 0.1;
}

std::optional<sheet::Havainto> Instrumenttiohjain::otaHavainnoksi(
    double lati, double longi, const std::function<bool(int)>& korvataanko) {
  std::optional<sheet::Havainto> kirjattu;
  ohjain_.run(Dispatcher::Handler{QStringLiteral("Satelliittipaikkahavainnoksi"), [&] {
    // The running leg ends where the fix is taken (when the sheet takes a leg now).
    if (lahde_ && komentaja_.Kaytettavissa().komento(sheet::Command::Okarvotnappi)) {
      muodostaja_.Paata(lahde_->kello(), instrumentit::Paattymissyy::kHavainto, valmiit_);
      anna();
    }
    if (!odottavat_.empty()) {
      throw nav::Exception(
          "Satelliittipaikkaa ei voi ottaa havainnoksi, kun instrumenttien etappi odottaa "
          "pääsyä taulukkoon.");
    }
    const std::vector<int> rivit = komentaja_.laskenta().HavaintoRivit();
    if (rivit.empty()) {
      throw nav::Exception(
          "Satelliittipaikkaa ei voi ottaa havainnoksi: etappitaulukossa ei ole laskettua "
          "riviä.");
    }
    const sheet::Havainto h{.Rivi = rivit.back(),
                            .Lati = static_cast<float>(lati),
                            .Longi = static_cast<float>(longi),
                            .Jatka = true};
    for (const sheet::Havainto& vanha : komentaja_.laskenta().Havainnot())
      if (vanha.Rivi == h.Rivi && !korvataanko(h.Rivi)) return;
    komentaja_.AjaHavainto(sheet::HavainnonTekstit(h));
    kirjattu = sheet::HavaintoPaikka(sheet::HavainnonTekstit(h));
    kirjattu->Rivi = h.Rivi;
  }});
  emit muuttui();
  return kirjattu;
}

void Instrumenttiohjain::katsoViite(const sheet::Tiedote& t) {
  const sheet::Laskenta& l = komentaja_.laskenta();
  const bool lahto = nakyma_.rowCount() > 0 && !nakyma_.cell(sheet::kLati, 0).empty();
  const std::vector<sheet::Havainto>& havainnot = l.Havainnot();
  if (lahde_ && !t.avattu) {
    const std::vector<int> rivit = l.HavaintoRivit();
    const int viimeinen = rivit.empty() ? -1 : rivit.back();
    if (lahto && !lahtoNahty_) {
      vahti_.Havainto(lahde_->kello(), l.PisteLati(0), l.PisteLongi(0));
    }
    for (const sheet::Havainto& h : havainnot) {
      const bool uusi = std::find(havainnotNahty_.begin(), havainnotNahty_.end(), h) ==
                        havainnotNahty_.end();
      if (uusi && h.Jatka && h.Rivi == viimeinen) vahti_.Havainto(lahde_->kello(), h.Lati, h.Longi);
    }
  }
  lahtoNahty_ = lahto;
  havainnotNahty_ = havainnot;
}
