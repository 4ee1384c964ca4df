#include "ui/instrumenttiohjain.h"

#include <QApplication>
#include <QLineEdit>
#include <array>
#include <string>
#include <string_view>

#include "nav/errors.h"
#include "nav/notation.h"
#include "nav/real.h"
#include "nav/sailing.h"
#include "sheet/komentaja.h"
#include "sheet/taulukko.h"
#include "sheet/view.h"
#include "ui/dispatcher.h"

namespace {

using sheet::Field;

// The leg's fields, from the time to the current's rate.
constexpr int kEnsimmainen = static_cast<int>(Field::Aikaruutu);
constexpr int kViimeinen = static_cast<int>(Field::Virnoruutu);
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
      if (v_.text(f) != tekstit_[i]) v_.setText(f, tekstit_[i]);
    }
    v_.setTag(sheet::Flag::Aikaruutu, tagit_[0]);
    v_.setTag(sheet::Flag::Matkaruutu, tagit_[1]);
    if (!fokus_) return;
    if (QApplication::focusWidget() != fokus_) fokus_->setFocus(Qt::OtherFocusReason);
    if (auto* e = qobject_cast<QLineEdit*>(fokus_.data())) {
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
              jakaja_.Finish([&](std::string_view rivi) {
                muodostaja_.Lue(t, lukija_.Read(rivi, lause_), lause_, valmiit_);
              });
              if (viestirivit_) {
                lue(t, viestirivit_->kesken());
                viestirivit_.emplace();
              }
              anna();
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
  l->disconnect(this);
  l->sulje();
  l->deleteLater();
  emit muuttui();
}

instrumentit::Datatila Instrumenttiohjain::datatila() const {
  return lahde_ ? muodostaja_.Tila(lahde_->kello()) : instrumentit::Datatila{};
}

void Instrumenttiohjain::vastaanotettu(const QByteArray& tavut, double aika) {
  if (tallentaja_.kaynnissa()) tallentaja_.kirjaa(tavut, aika);
  const std::string_view bitit(tavut.constData(), static_cast<std::size_t>(tavut.size()));
  if (viestirivit_) {
    viestirivit_->Lisaa(bitit, [&](std::string_view rivi) { lue(aika, rivi); });
  } else {
    jakaja_.Feed(bitit, [&](std::string_view rivi) {
      muodostaja_.Lue(aika, lukija_.Read(rivi, lause_), lause_, valmiit_);
    });
  }
  anna();
  // Stale data coming back is shown at once.
  const instrumentit::Datatila tila = muodostaja_.Tila(aika);
  if (tila != edellinenTila_) {
    edellinenTila_ = tila;
    emit muuttui();
  }
}

void Instrumenttiohjain::lue(double aika, std::string_view rivi) {
  if (rivi.empty()) return;
  if (rivi.front() != '{') {
    muodostaja_.Lue(aika, lukija_.Read(rivi, lause_), lause_, valmiit_);
    return;
  }
  signalk_.Read(aika, rivi, paivitykset_);
  for (const instrumentit::SignalKUpdate& u : paivitykset_)
    muodostaja_.Lue(aika, u.outcome, u.sentence, valmiit_);
}

void Instrumenttiohjain::tick() {
  if (!lahde_) return;
  const double t = lahde_->kello();
  muodostaja_.Aika(t, valmiit_);
  anna();
  edellinenTila_ = muodostaja_.Tila(t);
  emit muuttui();
}

bool Instrumenttiohjain::paataEtappi() {
  if (!lahde_) return false;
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
  antamassa_ = true;
  while (!odottavat_.empty() && annaYksi(odottavat_.front())) odottavat_.pop_front();
  antamassa_ = false;
}

bool Instrumenttiohjain::annaYksi(const instrumentit::Muodostettu& e) {
  // Before the departure is accepted (or after the calculation is finished) the sheet takes
  // no leg: it waits.
  if (!komentaja_.Kaytettavissa().komento(sheet::Command::Okarvotnappi)) return false;
  {
    const Kirjoitus kirjoitus(nakyma_);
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

std::optional<std::pair<QString, QString>> Instrumenttiohjain::paikka() const {
  const sheet::Laskenta& laskenta = komentaja_.laskenta();
  int rivi = nakyma_.rowCount() - 1;
  while (rivi >= 0 && nakyma_.cell(sheet::kLati, rivi).empty()) --rivi;
  if (rivi < 0) return std::nullopt;
  nav::Etappi e;
  e.PaikkaLati = e.EdellinenLati = laskenta.PisteLati(rivi);
  e.PaikkaLongi = laskenta.PisteLongi(rivi);
  const instrumentit::Etapinmuodostaja::Kulku k = muodostaja_.Kaynnissa();
  const instrumentit::Kasiarvot& kasi = muodostaja_.kasiarvot();
  if (k.tosisuunta && k.matka > 0) {
    e.TSRad = nav::Store(nav::Divide(*k.tosisuunta + kasi.sorto, nav::kDegreeDivisor));
    e.Matka = static_cast<float>(k.matka);
    e.VSRad = nav::Store(nav::Divide(kasi.virranSuunta, nav::kDegreeDivisor));
    e.VM = static_cast<float>(kasi.virranNopeus / 10.0 * k.aika / 3600);
    try {
      nav::EtappiLasku(e);
    } catch (const nav::Exception&) {
      return std::nullopt;
    }
  }
  return std::pair{
      QString::fromStdString(nav::PaikkaTeksti(e.PaikkaLati > 0 ? "N" : "S", e.PaikkaLati)),
      QString::fromStdString(nav::PaikkaTeksti(e.PaikkaLongi > 0 ? "E" : "W", e.PaikkaLongi))};
}
