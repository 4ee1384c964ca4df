/*
 * Replays a file through the event loop as timed chunks of lines, at a chosen speed or as fast as
 * possible. Opening resets the replay and starts a single-shot timer. Each timeout looks at the
 * next line, works out its time on the replay's clock, and either adds it to the pending chunk or
 * sets the timer for its turn and leaves it unread. A chunk goes out when the time changes, it is
 * full, a wait begins or the file ends. Receivers may close the source during a signal, so the
 * running flag is tested after each delivery.
 */
#include "lahteet/tiedostolahde.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>

#include "lahteet/instrumenttitallenne.h"

namespace lahteet {

namespace {

// The longest line of a file taken whole: a recorded line is its time and at most
// kPisinRivi received bytes.
constexpr std::size_t kPisinTiedostorivi = 2 * kPisinRivi;
constexpr std::size_t kLukukerta = 256 * 1024;

QString NopeusTeksti(int nopeus) {
  return nopeus == kNopeinToisto ? "niin nopeasti kuin ehditään"
                                 : QString::number(nopeus) + "-kertaisella nopeudella";
}

}  // namespace

TiedostoLahde::TiedostoLahde(const Lahdemaaritys& maaritys, Rivinaika rivinaika, QObject* parent)
    : Lahde(maaritys, parent), rivinaika_(std::move(rivinaika)), nopeus_(maaritys.nopeus) {
  ajastin_.setSingleShot(true);
  ajastin_.setTimerType(Qt::PreciseTimer);
  connect(&ajastin_, &QTimer::timeout, this, &TiedostoLahde::jatka);
}

TiedostoLahde::~TiedostoLahde() = default;

void TiedostoLahde::avaa() {
  if (kaynnissa_) return;
  const QString polku = QString::fromStdString(maaritys().nimi);
  asetaTila(Tila::Avataan, "Avataan tiedostoa " + polku);
  // Nothing of the replay state is touched until the file has passed these checks. A directory
  // needs its own test, as opening it read-only succeeds.
  const auto eiVoitu = [&](int e) {
    asetaTila(Tila::Virhe, "Tiedostoa \"" + polku + "\" ei voitu avata: " +
                               QString::fromStdString(sheet::TiedostoSyy(e)));
  };
  sheet::Kuvaaja fd(::open(maaritys().nimi.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat st {};
  if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0) return eiVoitu(errno);
  if (S_ISDIR(st.st_mode)) return eiVoitu(EISDIR);
  tiedosto_ = std::move(fd);
  puskuri_.clear();
  alku_ = 0;
  loppu_ = false;
  virhe_ = 0;
  luettu_ = false;
  oma_ = false;
  siirto_ = 0;
  siirtoOn_ = false;
  viimeisin_ = 0;
  kimppu_.clear();
  ankkuroitu_ = false;
  odottaa_.reset();
  seina_.start();
  kaynnissa_ = true;
  asetaTila(Tila::Auki, "Toistetaan tiedostoa " + polku + " " + NopeusTeksti(nopeus_));
  // The first lines are read from the event loop, so no chunk is given before this call returns.
  ajastin_.start(0);
}

void TiedostoLahde::sulje() {
  lopeta(Tila::Suljettu, "Suljettu");
}

// The state is announced last, when all is already cleared. viimeisin_ is kept, so the clock still
// shows the last line's time after the end.
void TiedostoLahde::lopeta(Tila tila, const QString& syy) {
  kaynnissa_ = false;
  ajastin_.stop();
  odottaa_.reset();
  tiedosto_ = sheet::Kuvaaja();
  puskuri_ = std::string();
  alku_ = 0;
  kimppu_.clear();
  asetaTila(tila, syy);
}

double TiedostoLahde::kello() const {
  if (!kaynnissa_ || !ankkuroitu_ || nopeus_ == kNopeinToisto) return viimeisin_;
  double t =
      ankkuriAika_ + static_cast<double>(seina_.nsecsElapsed() - ankkuriSeina_) / 1e9 * nopeus_;
  // While a line waits, a late timer must not carry the clock past it.
  if (odottaa_) t = std::min(t, *odottaa_);
  return std::max(t, viimeisin_);
}

// The old speed's clock is read before the speed changes and becomes the new anchor, so time does
// not jump. From the fastest speed there is no anchor to keep, and the next line sets it.
void TiedostoLahde::asetaNopeus(int nopeus) {
  const double nyt = kello();
  const bool ankkuroitu = ankkuroitu_ && nopeus_ != kNopeinToisto;
  nopeus_ = nopeus;
  ankkuroitu_ = kaynnissa_ && ankkuroitu;
  ankkuriAika_ = nyt;
  ankkuriSeina_ = seina_.isValid() ? seina_.nsecsElapsed() : 0;
  if (kaynnissa_) {
    asetaTila(Tila::Auki, "Toistetaan tiedostoa " + QString::fromStdString(maaritys().nimi) + " " +
                              NopeusTeksti(nopeus_));
    ajastin_.start(0);
  }
}

// Shows the next line without consuming it; the caller does that with ohita. The view points into
// the buffer and lasts only until that changes. An overlong line comes in pieces, and a last line
// needs no line end.
bool TiedostoLahde::katso(std::string_view& rivi, std::size_t& pituus) {
  for (;;) {
    const std::string_view jaljella(puskuri_.data() + alku_, puskuri_.size() - alku_);
    const std::size_t lf = jaljella.find('\n');
    if (lf != std::string_view::npos && lf < kPisinTiedostorivi) {
      rivi = jaljella.substr(0, lf);
      pituus = lf + 1;
      return true;
    }
    if (jaljella.size() >= kPisinTiedostorivi || (loppu_ && !jaljella.empty())) {
      rivi = jaljella.substr(0, kPisinTiedostorivi);
      pituus = rivi.size();
      return true;
    }
    if (loppu_) return false;
    puskuri_.erase(0, alku_);
    alku_ = 0;
    const std::size_t vanha = puskuri_.size();
    puskuri_.resize(vanha + kLukukerta);
    const ssize_t n = ::read(tiedosto_.get(), puskuri_.data() + vanha, kLukukerta);
    puskuri_.resize(vanha + static_cast<std::size_t>(std::max<ssize_t>(n, 0)));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) virhe_ = errno;
    // A read error also ends the input, so what was read before it is still given before the error
    // is reported.
    if (n <= 0) loppu_ = true;
  }
}

void TiedostoLahde::anna() {
  if (kimppu_.isEmpty()) return;
  // Emptied before the signal, as a receiver may call back into the source.
  const QByteArray kimppu = std::exchange(kimppu_, QByteArray());
  emit vastaanotettu(kimppu, kimpunAika_);
}

void TiedostoLahde::jatka() {
  int rivit = 0;
  while (kaynnissa_) {
    std::string_view rivi;
    std::size_t pituus = 0;
    if (!katso(rivi, pituus)) {
      anna();
      if (!kaynnissa_) return;
      const QString polku = QString::fromStdString(maaritys().nimi);
      if (virhe_ != 0) {
        lopeta(Tila::Virhe, "Tiedostoa \"" + polku + "\" ei voitu lukea: " +
                                QString::fromStdString(sheet::TiedostoSyy(virhe_)));
      } else {
        lopeta(Tila::Suljettu, "Tiedosto " + polku + " toistettu loppuun");
      }
      return;
    }
    const std::string_view sisalto = IlmanRivinvaihtoa(rivi);
    if (!luettu_) {
      luettu_ = true;
      oma_ = sisalto == kTallenneOtsake;
      if (oma_) {
        ohita(pituus);
        continue;
      }
    }
    // The line's own time, and what of it is given.
    std::optional<double> oma;
    std::string_view annettava(puskuri_.data() + alku_, pituus);
    if (oma_) {
      if (sisalto.starts_with('#')) {  // a note
        ohita(pituus);
        continue;
      }
      const auto t = LueTallenneRivi(sisalto);
      if (t) oma = t->aika;
      annettava = t ? t->rivi : sisalto;
    } else if (rivinaika_) {
      oma = rivinaika_(sisalto);
    }
    // Its time on the replay's clock, which never goes back.
    double aika = viimeisin_;
    // A plain log starts at 0 from its first time. Times 86398, 86399, 0, 1 give 0, 1, 1, 2: the
    // step back changes the shift from -86398 to 1.
    double siirto = siirtoOn_ || oma_ ? siirto_ : (oma ? -*oma : 0);
    if (oma) {
      aika = *oma + siirto;
      if (aika < viimeisin_) {
        siirto = viimeisin_ - *oma;
        aika = viimeisin_;
      }
    }
    if (nopeus_ != kNopeinToisto) {
      const qint64 nyt = seina_.nsecsElapsed();
      if (!ankkuroitu_) {
        ankkuroitu_ = true;
        ankkuriAika_ = aika;
        ankkuriSeina_ = nyt;
      }
      const qint64 vuoro =
          ankkuriSeina_ + static_cast<qint64>((aika - ankkuriAika_) / nopeus_ * 1e9);
      if (vuoro > nyt) {
        anna();
        if (!kaynnissa_) return;
        odottaa_ = aika;
        // Rounded up so as not to wake early: 2.5 ms becomes 3 ms. A wait over a day is cut, and
        // the line is then examined again.
        ajastin_.start(static_cast<int>(
            std::min<qint64>((vuoro - nyt + 999999) / 1000000, 24LL * 3600 * 1000)));
        return;
      }
    }
    odottaa_.reset();
    if (aika != kimpunAika_ || kimppu_.size() >= kSuurinKimppu) {
      anna();
      if (!kaynnissa_) return;
      // Back to the event loop now and then, between two chunks.
      if (rivit >= kRivejaKerralla) {
        ajastin_.start(0);
        return;
      }
    }
    // Committed only once the line is taken; after any return above, it is worked out afresh from
    // the old values.
    siirto_ = siirto;
    siirtoOn_ = siirtoOn_ || oma.has_value();
    kimpunAika_ = aika;
    viimeisin_ = aika;
    kimppu_.append(annettava.data(), static_cast<qsizetype>(annettava.size()));
    if (oma_) kimppu_.append("\r\n");
    ohita(pituus);
    ++rivit;
  }
}

}  // namespace lahteet
