/*
 * Sums heading, speed and log distance into a running leg and cuts it into finished legs with
 * field texts. Lue, Aika and Paata first move the clock through Eteenpain, which books the elapsed
 * time on the values held so far; only then does Lue store new readings. Stretches pass through
 * Kasvata, which splits them at the interval and field limits, to Lisaa, which puts them in the
 * leg or a pending turn; SuljeEtappi and Sulje do the closing. Valvonta decides when counting
 * pauses, and Lokinopeus only feeds the speed that Kaynnissa reports.
 */
#include "instrumentit/etapinmuodostus.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "nav/numtext.h"

namespace instrumentit {

namespace {

constexpr double kAste = std::numbers::pi / 180;

double Normaali(double a) {
  a = std::fmod(a, 360.0);
  if (a < 0) a += 360;
  // A tiny negative angle such as -1e-20 becomes exactly 360 by the addition; returning 0 keeps
  // the result inside [0, 360).
  return a >= 360 ? 0 : a;
}

// The smallest angle from a to b, 0 … 180.
double Kulmaero(double a, double b) {
  // For 350 and 10 the difference is 340, over 180, so 20 is returned; swapping the arguments
  // gives the same.
  const double d = std::fabs(Normaali(a - b));
  return d > 180 ? 360 - d : d;
}

// The longest leg the fields take, less a step's margin: 99 h 00 min and 99,0 M.
constexpr long long kMinuuttiRaja = 99 * 60;
constexpr long long kKymmenysRaja = 990;

// A speed through the water above this is no measurement (knots).
constexpr double kSuurinNopeus = 99;

std::string Kaksi(long long a, long long b, const char* muoto) {
  char t[16];
  std::snprintf(t, sizeof t, muoto, a, b);
  return t;
}

// A whole number in a "#99" field: left-aligned, blanks after ("-5 ", "12 ", "0  ").
std::string Etumerkillinen(int v) {
  std::string s = std::to_string(v);
  // Callers stay within -99 … 99, at most three characters, so this only pads; a longer number
  // would lose its last digits.
  s.resize(3, ' ');
  return s;
}

std::string Kolme(long long v) {
  char t[24];
  std::snprintf(t, sizeof t, "%03lld", v);
  return t;
}

}  // namespace

const char* SyyTeksti(Paattymissyy s) {
  switch (s) {
    case Paattymissyy::kKaanto:
      return "suunnanmuutos";
    case Paattymissyy::kVali:
      return "määräaika";
    case Paattymissyy::kKomento:
      return "navigaattorin komento";
    case Paattymissyy::kYlivuoto:
      return "kenttä täyttyisi";
    case Paattymissyy::kHavainto:
      return "havaittu paikka";
    case Paattymissyy::kKatko:
      return "tiedot puuttuvat";
  }
  return "";
}

// ---------------------------------------------------------------------------------------
// Valvonta

void Valvonta::Data(double t) {
  data_ = t;
}

void Valvonta::Suunta(double t, double suunta) {
  suunta_ = t;
  // The size of each change is summed without its sign, so a yaw of 5° out and 5° back counts as
  // 10°.
  if (nollaAlkaen_ && edellinenSuunta_) kaantoNollalla_ += Kulmaero(suunta, *edellinenSuunta_);
  edellinenSuunta_ = suunta;
  const long long kymmenys = std::llround(suunta * 10);
  if (kymmenys != jaatynyt_) {
    jaatynyt_ = kymmenys;
    jaatynytAlkaen_ = t;
  }
}

void Valvonta::Nopeus(double t, double solmut) {
  nopeus_ = t;
  if (std::fabs(solmut) < 0.05) {
    // Later zeros keep the first moment, so the time at zero runs on. One reading of 0.05 kn or
    // more ends it, and the next zero counts the swing from 0 again.
    if (!nollaAlkaen_) {
      nollaAlkaen_ = t;
      kaantoNollalla_ = 0;
    }
  } else {
    nollaAlkaen_.reset();
  }
}

void Valvonta::Loki(double t, double /*maili*/) {
  // Shares the speed's time, so a log giving only distance keeps the data fresh, but it neither
  // starts nor ends the period at zero.
  nopeus_ = t;
}

Datatila Valvonta::Tila(double t) const {
  Datatila d;
  d.eiSuuntaa = !suunta_ || t - *suunta_ > rajat_.suuntaVanhenee;
  d.eiNopeutta = !nopeus_ || t - *nopeus_ > rajat_.nopeusVanhenee;
  d.eiDataa = !data_ || t - *data_ > rajat_.dataVanhenee;
  d.lokiEpailyttava = nollaAlkaen_ && t - *nollaAlkaen_ >= rajat_.lokiNollaAika &&
                      kaantoNollalla_ >= rajat_.lokiNollaKaanto;
  // A stale heading is reported as missing, not also as frozen; jaatynyt_ is -1 until the first
  // heading.
  d.suuntaEpailyttava =
      !d.eiSuuntaa && jaatynyt_ >= 0 && t - jaatynytAlkaen_ >= rajat_.jaatynytAika;
  return d;
}

std::optional<double> Valvonta::VanhaAlkaen(double t) const {
  std::optional<double> alkaen;
  const auto ehka = [&](const std::optional<double>& viimeksi, double raja) {
    // A value never received counts as stale since minus infinity. Otherwise the earliest expiry
    // among those now past wins: heading last at 100 s and speed at 103 s, with limits of 10 s,
    // give 110 at t = 115.
    const double a = viimeksi ? *viimeksi + raja : -INFINITY;
    if (t > a) alkaen = alkaen ? std::min(*alkaen, a) : a;
  };
  ehka(suunta_, rajat_.suuntaVanhenee);
  ehka(nopeus_, rajat_.nopeusVanhenee);
  ehka(data_, rajat_.dataVanhenee);
  return alkaen;
}

// ---------------------------------------------------------------------------------------
// Lokinopeus

void Lokinopeus::Lukema(double t, double maili, bool total) {
  // NaN would fail every comparison below and be kept as the last reading, so it is stopped here.
  if (!std::isfinite(t) || !std::isfinite(maili)) {
    lukema_.reset();
    askeleet_.clear();
    return;
  }
  if (lukema_) t = std::max(t, aika_);
  bool alusta = !lukema_ || total != total_ || t - aika_ > vanhenee_;
  if (!alusta) {
    const double dd = maili - *lukema_;
    // After a gap of 10 s the largest advance accepted is 0.5 + 99 * 10 / 3600 = 0.775 M. An
    // unchanged reading adds no step but still renews aika_.
    if (dd < 0 || dd > 0.5 + kSuurinNopeus * (t - aika_) / 3600) {
      alusta = true;
    } else if (dd > 0) {
      askeleet_.push_back({t, maili});
      alkaen_ = t;
      // The window before this step and the last step before it; a bound however fast the
      // steps come.
      while (askeleet_.size() > 2 && (askeleet_[1].t <= t - kLokinopeusIkkuna ||
                                      askeleet_.size() > 4096))
        askeleet_.pop_front();
    }
  }
  // The reading that restarts the measurement is not itself a step, since the moment it was
  // reached is unknown.
  if (alusta) {
    askeleet_.clear();
    alkaen_ = t;
  }
  lukema_ = maili;
  aika_ = t;
  total_ = total;
}

std::optional<double> Lokinopeus::Nopeus(double t) const {
  if (!lukema_ || !std::isfinite(t) || t - aika_ > vanhenee_) return std::nullopt;
  t = std::max(t, aika_);
  const double hiljaa = t - alkaen_;  // since the last step (or since the measuring began)
  const std::size_t n = askeleet_.size();
  const double askelaika = n >= 2 ? (askeleet_.back().t - askeleet_.front().t) / double(n - 1) : 0;
  // A slow log gets longer than the window: with steps 40 s apart, 0 is reported only after 80 s
  // of silence. The test stands before the one for two steps so that a log that never advanced
  // reads 0, not unknown.
  if (hiljaa >= std::max(kLokinopeusIkkuna, 2 * askelaika)) return 0.0;
  if (n < 2) return std::nullopt;
  const Askel& a = askeleet_.front();
  const Askel& b = askeleet_.back();
  const double dt = b.t - a.t;
  if (dt < kLokinopeusVahimmaisvali) return std::nullopt;
  const double dm = b.maili - a.maili;
  // The time fitted to the distance over the steps (least squares): the readings are exact,
  // the moments they were seen late by up to the time between two readings, so that the
  // lateness of each step counts for its share only.
  double st = 0, sm = 0;
  for (const Askel& k : askeleet_) {
    st += k.t - a.t;
    sm += k.maili - a.maili;
  }
  const double kt = st / double(n), km = sm / double(n);
  double smm = 0, stm = 0;
  for (const Askel& k : askeleet_) {
    smm += (k.maili - a.maili - km) * (k.maili - a.maili - km);
    stm += (k.t - a.t - kt) * (k.maili - a.maili - km);
  }
  if (!(stm > 0)) return std::nullopt;
  // stm / smm is seconds per mile, so its inverse times 3600 is knots. Steps of 0.01 M every 10 s
  // give 3.6 kn; after 30 s of silence the cap below allows 2 * 0.01 / 30 * 3600 = 2.4 kn.
  double v = smm / stm * 3600;
  // Longer without a step than two steps took: at most two steps over that time.
  if (hiljaa > 2 * askelaika) v = std::min(v, 2 * dm / double(n - 1) / hiljaa * 3600);
  if (!std::isfinite(v) || v < 0 || v > kSuurinNopeus) return std::nullopt;
  return v;
}

// ---------------------------------------------------------------------------------------
// Etapinmuodostaja

void Etapinmuodostaja::Summa::Lisaa(double dt, double dm, double suunta) {
  // Time counts even when no distance is run, but such a stretch has no weight in the mean
  // heading.
  aika += dt;
  matka += dm;
  x += dm * std::sin(suunta * kAste);
  y += dm * std::cos(suunta * kAste);
}

void Etapinmuodostaja::Summa::Lisaa(const Summa& o) {
  aika += o.aika;
  matka += o.matka;
  x += o.x;
  y += o.y;
}

std::optional<double> Etapinmuodostaja::Summa::Keskiarvo() const {
  // Without distance, or when opposite headings cancel, the vector has no direction. Summing
  // vectors makes the mean work across north: 1 M on 350° and 1 M on 10° give x 0 and y 1.97, so
  // 0°.
  if (std::hypot(x, y) < 1e-9) return std::nullopt;
  return Normaali(std::atan2(x, y) / kAste);
}

void Etapinmuodostaja::AsetaKasiarvot(const Kasiarvot& k) {
  // Leeway and current are read at closing, so a change applies to the whole running leg;
  // deviation and variation affect only headings received from now on.
  kasi_.eksyma = std::clamp(k.eksyma, -99, 99);
  kasi_.eranto = std::clamp(k.eranto, -99, 99);
  kasi_.sorto = std::clamp(k.sorto, -45, 45);
  kasi_.virranSuunta = std::clamp(k.virranSuunta, 0, 360);
  kasi_.virranNopeus = std::clamp(k.virranNopeus, 0, 99);
}

int Etapinmuodostaja::Lahde(double t) const {
  for (int i : {kTosi, kKompassi, kMagneettinen}) {
    if (lahteet_[i].tosi && t - lahteet_[i].aika <= as_.valvonta.suuntaVanhenee) return i;
  }
  // With no fresh source the most recent one is held. The strict comparison leaves a tie to the
  // source earlier in the order.
  int paras = -1;
  for (int i : {kTosi, kKompassi, kMagneettinen}) {
    if (lahteet_[i].tosi && (paras < 0 || lahteet_[i].aika > lahteet_[paras].aika)) paras = i;
  }
  return paras;
}

void Etapinmuodostaja::Suunta(double t, const Sentence& s) {
  const auto aseta = [&](int i, double tosi, double eksyma, double eranto) {
    // A correction the fields cannot hold makes the heading unusable.
    if (std::fabs(eksyma) > 99.4 || std::fabs(eranto) > 99.4) return;
    lahteet_[i].tosi = Normaali(tosi);
    lahteet_[i].aika = t;
    // Rounded for the field texts only; the true heading keeps the exact correction. The limit of
    // 99.4 above makes sure that rounding gives at most 99.
    lahteet_[i].eksyma = static_cast<int>(std::lround(eksyma));
    lahteet_[i].eranto = static_cast<int>(std::lround(eranto));
    valvonta_.Suunta(t, *lahteet_[i].tosi);
  };
  if (s.heading_true) aseta(kTosi, *s.heading_true, 0, 0);
  if (s.heading_compass) {
    // Corrections in the sentence win over the navigator's. Compass 100 with deviation 2 and
    // variation 5 is stored as 107 true.
    const double eks = s.deviation.value_or(kasi_.eksyma);
    const double era = s.variation.value_or(kasi_.eranto);
    aseta(kKompassi, *s.heading_compass + eks + era, eks, era);
  }
  if (s.heading_magnetic) aseta(kMagneettinen, *s.heading_magnetic + kasi_.eranto, 0, kasi_.eranto);
}

void Etapinmuodostaja::Lue(double t, Outcome tulos, const Sentence& s,
                           std::vector<Muodostettu>& valmiit) {
  // Must come first: the time up to this line belongs to the old values. Afterwards nyt_ holds t,
  // or the last time if t is earlier.
  Eteenpain(t, valmiit);
  t = *nyt_;
  if (tulos == Outcome::kUsed || tulos == Outcome::kNoData) valvonta_.Data(t);
  if (tulos != Outcome::kUsed) {
    Jatka(t);
    return;
  }
  Suunta(t, s);
  if (s.water_speed && *s.water_speed <= kSuurinNopeus) {
    // The leg takes going astern as no speed, while the watch gets the signed value, so that
    // sternway is not taken for a log at 0.
    nopeus_ = std::max(0.0, *s.water_speed);
    nopeusAika_ = t;
    valvonta_.Nopeus(t, *s.water_speed);
  }
  if (s.log_total || s.log_trip) {
    const bool total = s.log_total.has_value();
    const double lukema = total ? *s.log_total : *s.log_trip;
    valvonta_.Loki(t, lukema);
    lokinopeus_.Lukema(t, lukema, total);
    if (loki_ && total == lokiTotal_ && !katkolla_) {
      const double dd = lukema - *loki_;
      // A reset or a jump no ship makes: the reading starts afresh.
      const double suurin = 0.5 + kSuurinNopeus * (t - lokiAika_) / 3600;
      const int l = Lahde(t);
      // The time is 0 here because Eteenpain has already booked it; only the distance is new.
      if (dd > 0 && dd <= suurin && l >= 0) Kasvata(t, 0, dd, *lahteet_[l].tosi, valmiit);
    }
    // Stored even during a break or after a refused advance, so the next difference starts here
    // and the skipped distance is not added later.
    loki_ = lukema;
    lokiTotal_ = total;
    lokiAika_ = t;
  }
  Jatka(t);
}

void Etapinmuodostaja::Jatka(double t) {
  // Counting resumes only when heading, speed or log, and data are all fresh. A leg too short to
  // close at the break keeps its start and runs on across the gap; an empty one starts now.
  if (!katkolla_ || valvonta_.Tila(t).Vanha()) return;
  katkolla_ = false;
  katkoAlkaen_.reset();
  if (etappi_.aika == 0 && etappi_.matka == 0) alku_ = t;
}

void Etapinmuodostaja::Aika(double t, std::vector<Muodostettu>& valmiit) {
  Eteenpain(t, valmiit);
}

void Etapinmuodostaja::Eteenpain(double t, std::vector<Muodostettu>& valmiit) {
  if (!nyt_) {
    nyt_ = t;
    alku_ = t;
    return;
  }
  t = std::max(t, *nyt_);
  // While waiting for fresh data the clock moves but nothing is added to the leg.
  if (katkolla_) {
    nyt_ = t;
    return;
  }
  double loppu = t;
  const std::optional<double> vanha = valvonta_.VanhaAlkaen(t);
  const bool katko = vanha && t - *vanha > as_.pitoaika;
  // The leg ends when the hold runs out, however late the call: heading last at 100 s, limit 10 s
  // and hold 60 s make it stale since 110 and closed at 170, even if the next call comes at 500.
  // The max prevents a negative stretch when the hold has been shortened meanwhile.
  if (katko) loppu = std::max(*nyt_, *vanha + as_.pitoaika);
  const double dt = loppu - *nyt_;
  const int l = Lahde(*nyt_);
  // While a log reading is fresh the speed adds no distance, because the next reading brings it.
  const bool lokilla = loki_ && *nyt_ - lokiAika_ <= as_.valvonta.nopeusVanhenee;
  if (dt > 0 && l >= 0) {
    const double dm = !lokilla && nopeus_ ? *nopeus_ * dt / 3600 : 0;
    Kasvata(*nyt_, dt, dm, *lahteet_[l].tosi, valmiit);
  }
  if (katko) {
    // Taken after Kasvata, which may append legs itself, so that the gap is written only on the
    // leg closed for the break.
    const std::size_t ennen = valmiit.size();
    SuljeEtappi(loppu, Paattymissyy::kKatko, false, valmiit);
    if (valmiit.size() > ennen) valmiit.back().katko = loppu - *vanha;
    katkolla_ = true;
    katkoAlkaen_ = vanha;
    // Otherwise a log reading arriving after counting has resumed could bring the distance of the
    // gap into the leg.
    loki_.reset();
  }
  nyt_ = t;
}

void Etapinmuodostaja::Kasvata(double a, double dt, double dm, double h,
                               std::vector<Muodostettu>& valmiit) {
  while (true) {
    // How much of the stretch fits before the interval ends or a field would overflow
    // (with the carry, the leg's texts reaching 99 h 00 min or 99,0 M).
    const double aika = etappi_.aika + kaannos_.aika;
    const double matka = etappi_.matka + kaannos_.matka;
    // The texts show total measured less total entered, so the room depends on the carry: with 20
    // s measured but not yet entered, 99 h less 20 s remain.
    const double kenttaAika =
        static_cast<double>(annetutMinuutit_ + kMinuuttiRaja) * 60 - mitattuAika_;
    const double kenttaMatka =
        static_cast<double>(annetutKymmenykset_ + kKymmenysRaja) / 10 - mitattuMatka_;
    const bool valiEnsin = as_.vali <= kenttaAika;
    const double aikaRaja = valiEnsin ? as_.vali : kenttaAika;
    double osuus = 1;
    bool sulje = false;
    Paattymissyy syy = Paattymissyy::kVali;
    if (aika + dt >= aikaRaja) {
      // The share of the stretch that fits: interval 3600, leg at 3590 and dt 20 give 0.5, so 10 s
      // go here and 10 s to the next leg. A leg already past a shortened interval gets share 0.
      osuus = dt > 0 ? std::max(0.0, (aikaRaja - aika) / dt) : 0;
      sulje = true;
      syy = valiEnsin ? Paattymissyy::kVali : Paattymissyy::kYlivuoto;
    }
    // Tested with the time share applied, so the limit met first within the stretch decides both
    // the share and the reason.
    if (dm > 0 && matka + dm * osuus >= kenttaMatka) {
      osuus = std::max(0.0, (kenttaMatka - matka) / dm);
      sulje = true;
      syy = Paattymissyy::kYlivuoto;
    }
    if (!sulje) {
      Lisaa(a, dt, dm, h, valmiit);
      return;
    }
    Lisaa(a, dt * osuus, dm * osuus, h, valmiit);
    a += dt * osuus;
    dt -= dt * osuus;
    dm -= dm * osuus;
    const std::size_t ennen = valmiit.size();
    // An interval that ends during a pending turn closes the leg where the turn began; a full
    // field closes it with the turn included.
    SuljeEtappi(a, syy, syy == Paattymissyy::kVali && kaantymassa_, valmiit);
    // The return inside is essential: the leg still stands at its limit, and further rounds would
    // take share 0 without end.
    if (valmiit.size() == ennen) {
      // Too short to enter (a ship stopped for the interval): the leg runs on.
      Lisaa(a, dt, dm, h, valmiit);
      return;
    }
  }
}

void Etapinmuodostaja::Lisaa(double a, double dt, double dm, double h,
                             std::vector<Muodostettu>& valmiit) {
  // A pending turn is measured from the mean frozen at its start, otherwise from the heading
  // settled on after the last turn, otherwise from the running mean. With none of them, as before
  // any distance is run, the stretch joins the leg. A heading off by exactly kaantoKulma still
  // belongs to the leg.
  const std::optional<double> keski =
      kaantymassa_ ? kiinteaKeski_ : (vertailu_ ? vertailu_ : etappi_.Keskiarvo());
  if (!keski || Kulmaero(h, *keski) <= as_.kaantoKulma) {
    if (kaantymassa_) {
      // Back on the leg's heading before the turn held: a yaw, not an alteration.
      etappi_.Lisaa(kaannos_);
      kaannos_ = {};
      kaantymassa_ = false;
    }
    etappi_.Lisaa(dt, dm, h);
    return;
  }
  if (!kaantymassa_) {
    kaantymassa_ = true;
    kaannosAlku_ = a;
    kiinteaKeski_ = keski;
    kaannos_ = {};
  }
  // Kept apart because it can still go either way. With a mean of 90 and the default limits, 105
  // held for 60 s closes the leg where the first stretch on 105 began. vertailu_ is set after the
  // closing, since SuljeEtappi clears it.
  kaannos_.Lisaa(dt, dm, h);
  if (a + dt - kaannosAlku_ >= as_.kaantoAika) {
    SuljeEtappi(a + dt, Paattymissyy::kKaanto, true, valmiit);
    // The new leg holds the turn's sweep: the next alteration is measured from the heading
    // the ship has settled on.
    vertailu_ = h;
  }
}

void Etapinmuodostaja::SuljeEtappi(double loppu, Paattymissyy syy, bool kaannosErikseen,
                                   std::vector<Muodostettu>& valmiit) {
  if (kaantymassa_ && kaannosErikseen) {
    // The leg ends where the turn began; the turn begins the next one.
    if (auto m = Sulje(etappi_, alku_, kaannosAlku_, syy)) {
      valmiit.push_back(std::move(*m));
      etappi_ = kaannos_;
      alku_ = kaannosAlku_;
    } else {
      // Too short to enter: the turn joins the leg and alku_ stays, so no time or distance is
      // lost.
      etappi_.Lisaa(kaannos_);
    }
  } else {
    Summa kaikki = etappi_;
    kaikki.Lisaa(kaannos_);
    if (auto m = Sulje(kaikki, alku_, loppu, syy)) {
      valmiit.push_back(std::move(*m));
      etappi_ = {};
      alku_ = loppu;
    } else {
      etappi_ = kaikki;
    }
  }
  // On each path above the turn's sums have been passed on, so clearing them here does not drop or
  // double anything.
  kaannos_ = {};
  kaantymassa_ = false;
  vertailu_.reset();
}

std::optional<Muodostettu> Etapinmuodostaja::Sulje(const Summa& summa, double alku, double loppu,
                                                   Paattymissyy syy) {
  // Rounding running totals keeps the error from building up: two legs of 100 s give 2 min (1.67
  // rounded), then 3 - 2 = 1 min (3.33 rounded).
  const long long minuutit = std::llround((mitattuAika_ + summa.aika) / 60) - annetutMinuutit_;
  const long long kymmenykset =
      std::llround((mitattuMatka_ + summa.matka) * 10) - annetutKymmenykset_;
  if (minuutit < 1 || kymmenykset < 1) return std::nullopt;
  const int l = Lahde(loppu);
  // Distance may have been run without a mean, when opposite headings cancel; the source in use
  // then supplies the heading.
  const std::optional<double> keski =
      summa.Keskiarvo() ? summa.Keskiarvo() : (l >= 0 ? lahteet_[l].tosi : std::nullopt);
  if (!keski) return std::nullopt;
  // The carry moves only after the last refusal, so a leg not entered leaves it untouched and is
  // counted when it finally closes.
  mitattuAika_ += summa.aika;
  mitattuMatka_ += summa.matka;
  annetutMinuutit_ += minuutit;
  annetutKymmenykset_ += kymmenykset;

  // A true heading is the compass course with deviation and variation 0; a compass heading
  // keeps the corrections it was turned true with, a magnetic one its variation.
  const int eksyma = l >= 0 ? lahteet_[l].eksyma : 0;
  const int eranto = l >= 0 ? lahteet_[l].eranto : 0;
  // Mean 3 with variation 8 gives -5; % keeps the sign, so 360 is added for 355. A result of 359.6
  // rounds to 360 and becomes 0.
  long long ks = std::llround(*keski - eksyma - eranto) % 360;
  if (ks < 0) ks += 360;

  Muodostettu m;
  m.syy = syy;
  m.alku = alku;
  m.loppu = loppu;
  m.aika = summa.aika;
  m.matka = summa.matka;
  m.tosisuunta = *keski;
  const std::string erotin(1, nav::DecimalSeparator());
  using F = sheet::Field;
  // 125 minutes become "0205" and 137 tenths "13,7"; the comma is replaced below when the
  // separator differs.
  m.kentat = {
      {F::Aikaruutu, Kaksi(minuutit / 60, minuutit % 60, "%02lld%02lld")},
      {F::Matkaruutu, Kaksi(kymmenykset / 10, kymmenykset % 10, "%02lld,%lld")},
      {F::Kompassiruutu, Kolme(ks)},
      {F::Eksymaruutu, Etumerkillinen(eksyma)},
      {F::Erantoruutu, Etumerkillinen(eranto)},
      {F::Sortoruutu, Etumerkillinen(kasi_.sorto)},
      {F::Virsuruutu, Kolme(kasi_.virranSuunta)},
      {F::Virnoruutu, Kaksi(kasi_.virranNopeus / 10, kasi_.virranNopeus % 10, "%lld,%lld")},
  };
  if (erotin != ",") {
    for (auto& [f, teksti] : m.kentat) std::replace(teksti.begin(), teksti.end(), ',', erotin[0]);
  }
  return m;
}

bool Etapinmuodostaja::Paata(double t, Paattymissyy syy, std::vector<Muodostettu>& valmiit) {
  Eteenpain(t, valmiit);
  // Counted after Eteenpain, so a leg closed by the passing time alone does not make the result
  // true.
  const std::size_t ennen = valmiit.size();
  SuljeEtappi(*nyt_, syy, false, valmiit);
  return valmiit.size() > ennen;
}

Etapinmuodostaja::Kulku Etapinmuodostaja::Kaynnissa() const {
  Kulku k;
  k.alku = alku_;
  k.aika = etappi_.aika + kaannos_.aika;
  k.matka = etappi_.matka + kaannos_.matka;
  // The pending turn is included, so the reported mean may move while the turn is still measured
  // from kiinteaKeski_.
  Summa kaikki = etappi_;
  kaikki.Lisaa(kaannos_);
  k.tosisuunta = kaikki.Keskiarvo();
  if (nyt_) {
    if (const int l = Lahde(*nyt_); l >= 0) k.suunta = lahteet_[l].tosi;
  }
  k.nopeus = nopeus_;
  if (nyt_ && !(nopeus_ && *nyt_ - nopeusAika_ <= as_.valvonta.nopeusVanhenee)) {
    if (const std::optional<double> v = lokinopeus_.Nopeus(*nyt_)) {
      k.nopeus = v;
      k.nopeusLokista = true;
    }
  }
  k.kaantymassa = kaantymassa_;
  k.katkoAlkaen = katkoAlkaen_;
  return k;
}

}  // namespace instrumentit
