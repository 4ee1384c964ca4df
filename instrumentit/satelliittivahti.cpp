#include "instrumentit/satelliittivahti.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace instrumentit {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kAste = kPi / 180;
// The earth's radius in nautical miles: one minute of arc is one mile.
constexpr double kSade = 180 * 60 / kPi;
// A heading or speed through the water older than this (s) is not used.
constexpr double kTuore = 10;
// Two positions closer in receive time than this (s) are one report (RMC and GGA of one fix).
constexpr double kSamaHetki = 0.2;
// The slow drag is checked at most this often (s).
constexpr double kHidasVali = 5;
// A new difference of the satellite time held steady this long (s) becomes the reference.
constexpr double kUusiAikaero = 600;
// The noise of a position is counted this many σ.
constexpr double kSigmat = 4;

struct Kanta {  // the local east and north unit vectors at a position
  double ex, ey, ez, nx, ny, nz;
};

Kanta KantaPaikassa(double lati, double longi) {
  const double f = lati * kAste, l = longi * kAste;
  return {-std::sin(l), std::cos(l), 0, -std::sin(f) * std::cos(l), -std::sin(f) * std::sin(l),
          std::cos(f)};
}

bool Aarellinen(double v) {
  return std::isfinite(v);
}

double Normaali(double a) {
  a = std::fmod(a, 360.0);
  if (a < 0) a += 360;
  return a >= 360 ? 0 : a;
}

// A number with a decimal comma.
std::string Luku(double v, int desimaalit) {
  char b[48];
  std::snprintf(b, sizeof b, "%.*f", desimaalit, Aarellinen(v) ? v : 0.0);
  std::string s(b);
  for (char& c : s)
    if (c == '.') c = ',';
  return s;
}

// Days since 1970-01-01 of a civil date.
long long Paivia(int y, int m, int d) {
  y -= m <= 2;
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + static_cast<unsigned>(d) - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long long>(doe) - 719468;
}

// A difference of times of day brought into (-43200, 43200].
double Vuorokausiero(double d) {
  d = std::fmod(d, 86400.0);
  if (d > 43200) d -= 86400;
  if (d <= -43200) d += 86400;
  return d;
}

double Rajaa(double v, double ala, double yla, double oletus) {
  if (!Aarellinen(v)) return oletus;
  return std::clamp(v, ala, yla);
}

}  // namespace

const char* HalytysTeksti(Halytyslaji laji) {
  switch (laji) {
    case Halytyslaji::kHyppy:
      return "Satelliittipaikka hyppäsi";
    case Halytyslaji::kRaahaus:
      return "Satelliittipaikan mukaan virta on suurinta sallittua voimakkaampi";
    case Halytyslaji::kHidasRaahaus:
      return "Satelliittipaikka erkanee hitaasti merkinnästä";
    case Halytyslaji::kVirheellinen:
      return "Satelliittipaikka ei kelpaa";
    case Halytyslaji::kEiPaikkaa:
      return "Satelliittipaikkaa ei tule";
    case Halytyslaji::kAikahyppy:
      return "Satelliittiaika hyppäsi";
  }
  return "";
}

Satelliittivahti::Satelliittivahti(Vahtiasetukset a) {
  AsetaAsetukset(a);
}

void Satelliittivahti::AsetaAsetukset(const Vahtiasetukset& a) {
  const Vahtiasetukset o;
  a_.maksimivirta = Rajaa(a.maksimivirta, 0.1, 20, o.maksimivirta);
  a_.suuntaSigma = Rajaa(a.suuntaSigma, 0, 30, o.suuntaSigma);
  a_.lokivirhe = Rajaa(a.lokivirhe, 0, 0.5, o.lokivirhe);
  a_.paikkaSigma = Rajaa(a.paikkaSigma, 0, 1, o.paikkaSigma);
  a_.hyppyNopeusvara = Rajaa(a.hyppyNopeusvara, 0, 50, o.hyppyNopeusvara);
  a_.hyppyMatkavara = Rajaa(a.hyppyMatkavara, 0, 10, o.hyppyMatkavara);
  a_.maksiminopeus = Rajaa(a.maksiminopeus, 1, 100, o.maksiminopeus);
  a_.ikkuna = Rajaa(a.ikkuna, 30, 120, o.ikkuna);
  a_.hidasIkkuna = Rajaa(a.hidasIkkuna, 60, 1800, o.hidasIkkuna);
  a_.oppimisIkkuna = Rajaa(a.oppimisIkkuna, 60, 3600, o.oppimisIkkuna);
  a_.virranMuutos = Rajaa(a.virranMuutos, 0, 20, o.virranMuutos);
  a_.eiPaikkaaRaja = Rajaa(a.eiPaikkaaRaja, 1, 3600, o.eiPaikkaaRaja);
  a_.aikahyppyRaja = Rajaa(a.aikahyppyRaja, 0.5, 3600, o.aikahyppyRaja);
  for (int i = 0; i < kHalytyslajeja; ++i) {
    a_.viiveet[i].paalle = Rajaa(a.viiveet[i].paalle, 0, 3600, o.viiveet[i].paalle);
    a_.viiveet[i].pois = Rajaa(a.viiveet[i].pois, 0, 3600, o.viiveet[i].pois);
  }
}

void Satelliittivahti::Ehto(Halytyslaji l, bool ehto, double t,
                            std::vector<Halytystapahtuma>& tapahtumat) {
  const int i = static_cast<int>(l);
  Halytys& h = h_[i];
  if (ehto != h.ehto) {
    h.ehto = ehto;
    h.muutos = t;
  }
  const Viive& v = a_.viiveet[i];
  if (!h.aktiivinen && h.ehto && t - h.muutos >= v.paalle) {
    h.aktiivinen = true;
    h.kuitattu = false;
    std::string teksti = HalytysTeksti(l);
    if (!teksti_[i].empty()) teksti += ": " + teksti_[i];
    tapahtumat.push_back({t, l, true, std::move(teksti)});
  } else if (h.aktiivinen && !h.ehto && t - h.muutos >= v.pois) {
    h.aktiivinen = false;
    h.kuitattu = false;
    tapahtumat.push_back({t, l, false, std::string("Päättyi: ") + HalytysTeksti(l)});
  }
}

// Every alarm's timers at t, with the conditions as they are; the missing position's
// condition is the only one time alone changes.
void Satelliittivahti::Ajasta(double t, std::vector<Halytystapahtuma>& tapahtumat) {
  if (vastaanotinT_) {
    const double viime = paikka_ ? std::max(paikkaT_, *vastaanotinT_) : *vastaanotinT_;
    const double kesto = t - viime;
    if (kesto >= a_.eiPaikkaaRaja) {
      teksti_[static_cast<int>(Halytyslaji::kEiPaikkaa)] =
          "ei kelvollista paikkaa " + Luku(kesto, 0) + " sekuntiin";
    }
    Ehto(Halytyslaji::kEiPaikkaa, kesto >= a_.eiPaikkaaRaja, t, tapahtumat);
  }
  for (int i = 0; i < kHalytyslajeja; ++i) {
    const auto l = static_cast<Halytyslaji>(i);
    if (l != Halytyslaji::kEiPaikkaa) Ehto(l, h_[i].ehto, t, tapahtumat);
  }
}

void Satelliittivahti::Alusta(double t) {
  vesimatka_ = {};
  vesimatkaT_.reset();
  suunta_.reset();
  vauhti_.reset();
  maavauhti_.reset();
  naytteet_.clear();
  paikka_.reset();
  if (vastaanotinT_) vastaanotinT_ = t;
  hidasT_ = -1e300;
  virtaIta_.reset();
  virtaPohjoinen_.reset();
  nopeusero_.reset();
  hidasEro_.reset();
  hidasRaja_.reset();
  aikaero_.reset();
  paivaero_.reset();
  uusiAikaero_.reset();
  drKadonnut_ = drKadonnut_ || dr_.has_value();
  for (Halytys& h : h_) h.muutos = t;
}

std::optional<Satelliittivahti::Vektori> Satelliittivahti::Vesinopeus(double t) const {
  if (!suunta_ || !vauhti_ || t - suuntaT_ > kTuore || t - vauhtiT_ > kTuore) return std::nullopt;
  const double lati = paikka_ ? paikkaLati_ : 0, longi = paikka_ ? paikkaLongi_ : 0;
  const Kanta k = KantaPaikassa(lati, longi);
  const double n = *vauhti_ * std::cos(*suunta_ * kAste), e = *vauhti_ * std::sin(*suunta_ * kAste);
  return Vektori{n * k.nx + e * k.ex, n * k.ny + e * k.ey, n * k.nz + e * k.ez};
}

// The water track and the dead reckoning carried up to t with the heading and speed held.
void Satelliittivahti::Kulje(double t) {
  if (!vesimatkaT_) {
    vesimatkaT_ = t;
    return;
  }
  if (t <= *vesimatkaT_) return;
  const auto v = Vesinopeus(*vesimatkaT_);
  // The heading and speed are held no longer than they stay fresh.
  const double loppu = v ? std::min(t, std::min(suuntaT_, vauhtiT_) + kTuore) : t;
  const double dt = std::max(0.0, loppu - *vesimatkaT_);
  vesimatkaT_ = t;
  // Before any water track since the reference (a departure typed while the instruments are
  // still silent) the DR waits at the reference, as the leg former waits for fresh data;
  // once the water track has come, a gap in it loses the DR.
  if (!v || loppu < t) {
    if (dr_ && !(drOdottaa_ && !v)) drKadonnut_ = true;
  }
  if (!v) return;
  drOdottaa_ = false;
  const double h = dt / 3600;
  vesimatka_.x += v->x * h;
  vesimatka_.y += v->y * h;
  vesimatka_.z += v->z * h;
  if (dr_ && !drKadonnut_) {
    // The DR moves along its own local north and east, then back onto the sphere.
    const double r = std::hypot(dr_->x, dr_->y, dr_->z);
    const double lati = std::asin(std::clamp(dr_->z / r, -1.0, 1.0)) / kAste;
    const double longi = std::atan2(dr_->y, dr_->x) / kAste;
    const Kanta k = KantaPaikassa(lati, longi);
    const double n = *vauhti_ * std::cos(*suunta_ * kAste) * h;
    const double e = *vauhti_ * std::sin(*suunta_ * kAste) * h;
    Vektori d{dr_->x + n * k.nx + e * k.ex, dr_->y + n * k.ny + e * k.ey,
              dr_->z + n * k.nz + e * k.ez};
    const double rr = std::hypot(d.x, d.y, d.z);
    dr_ = Vektori{d.x / rr * kSade, d.y / rr * kSade, d.z / rr * kSade};
    drMatka_ += std::fabs(*vauhti_) * h;
  }
}

bool Satelliittivahti::Sovita(double t0, double t1, Sovitus& s) const {
  s = {};
  double st = 0, stt = 0, vs = 0, ms = 0;
  int vn = 0, mn = 0;
  Vektori sp, stp, sw, stw;
  const Nayte* eka = nullptr;
  double tmin = 0, tmax = 0;
  for (const Nayte& x : naytteet_) {
    if (x.t < t0 || x.t > t1) continue;
    if (!eka) {
      eka = &x;
      tmin = x.t;
    }
    tmax = x.t;
    const double u = x.t - t1;
    const Vektori p{x.p.x - eka->p.x, x.p.y - eka->p.y, x.p.z - eka->p.z};
    const Vektori w{x.w.x - eka->w.x, x.w.y - eka->w.y, x.w.z - eka->w.z};
    ++s.n;
    st += u;
    stt += u * u;
    sp.x += p.x, sp.y += p.y, sp.z += p.z;
    stp.x += u * p.x, stp.y += u * p.y, stp.z += u * p.z;
    sw.x += w.x, sw.y += w.y, sw.z += w.z;
    stw.x += u * w.x, stw.y += u * w.y, stw.z += u * w.z;
    s.suunta = s.suunta && x.suunta;
    if (x.vauhti >= 0) {
      vs += x.vauhti;
      ++vn;
    }
    if (x.maavauhti >= 0) {
      ms += x.maavauhti;
      ++mn;
    }
  }
  if (s.n < 5) return false;
  const double n = s.n;
  const double d = n * stt - st * st;
  if (!(d > 0)) return false;
  s.sxx = d / n;
  const double k = 3600 / d;  // M/s to knots
  s.maa = {(n * stp.x - st * sp.x) * k, (n * stp.y - st * sp.y) * k, (n * stp.z - st * sp.z) * k};
  s.vesi = {(n * stw.x - st * sw.x) * k, (n * stw.y - st * sw.y) * k, (n * stw.z - st * sw.z) * k};
  s.vauhti = vn > 0 ? vs / vn : -1;
  s.maavauhti = mn > 0 ? ms / mn : -1;
  s.kattaa = tmax - tmin;
  return true;
}

void Satelliittivahti::Virta(double t, std::vector<Halytystapahtuma>& tapahtumat) {
  Sovitus s;
  const bool on = Sovita(t - a_.ikkuna, t, s) && s.kattaa >= a_.ikkuna / 2;
  const Kanta k = KantaPaikassa(paikkaLati_, paikkaLongi_);
  bool ehto = false;
  virtaIta_.reset();
  virtaPohjoinen_.reset();
  nopeusero_.reset();
  if (on && s.suunta && !vainNopeudet_) {
    const Vektori c{s.maa.x - s.vesi.x, s.maa.y - s.vesi.y, s.maa.z - s.vesi.z};
    const double e = c.x * k.ex + c.y * k.ey + c.z * k.ez;
    const double n = c.x * k.nx + c.y * k.ny + c.z * k.nz;
    if (Aarellinen(e) && Aarellinen(n)) {
      virtaIta_ = e;
      virtaPohjoinen_ = n;
      virtaT_ = t;
      const double nopeus = std::hypot(e, n);
      ehto = nopeus > a_.maksimivirta;
      if (ehto) {
        teksti_[static_cast<int>(Halytyslaji::kRaahaus)] =
            "virta " + Luku(nopeus, 1) + " kn suuntaan " +
            Luku(Normaali(std::atan2(e, n) / kAste), 0) + "°, suurin sallittu " +
            Luku(a_.maksimivirta, 1) + " kn";
      }
    }
  } else if (on && vainNopeudet_) {
    // Without a heading only speeds compare: the current is at least the difference of
    // the speeds over the ground and through the water at each moment, so at least the
    // difference of their means over the window; and the net speed made good over the
    // ground (the fit) is at most the mean speed through the water plus the current.
    const double netto = std::hypot(s.maa.x, s.maa.y, s.maa.z);
    const double maa = s.maavauhti >= 0 ? s.maavauhti : netto;
    const double vesi = s.vauhti >= 0 ? s.vauhti : 0;
    const double ero =
        s.maavauhti >= 0 && s.vauhti >= 0 ? std::fabs(maa - vesi) : std::max(0.0, netto - vesi);
    if (Aarellinen(ero) && Aarellinen(netto)) {
      // Shown only against a speed through the water: without a log the speed over the
      // ground alone would read as a current.
      if (s.vauhti >= 0) nopeusero_ = ero;
      virtaT_ = t;
      const double yli = std::max(ero, netto - vesi);
      ehto = s.vauhti >= 0 ? yli > a_.maksimivirta : netto > a_.maksiminopeus + a_.maksimivirta;
      if (ehto) {
        teksti_[static_cast<int>(Halytyslaji::kRaahaus)] =
            "nopeus pohjan yli " + Luku(std::max(maa, netto), 1) + " kn, " +
            (s.vauhti >= 0 ? "veden läpi " + Luku(vesi, 1) + " kn"
                           : "lokia ei ole, huippunopeus " + Luku(a_.maksiminopeus, 1) + " kn") +
            ", suurin sallittu virta " + Luku(a_.maksimivirta, 1) +
            (suunta_ && t - suuntaT_ <= kTuore ? " kn (vain nopeudet verrattu: lokia ei ole)"
                                               : " kn (vain nopeudet verrattu: suuntaa ei ole)");
      }
    }
  }
  Ehto(Halytyslaji::kRaahaus, ehto, t, tapahtumat);
}

// The current over the latest window against the current learned over the window before
// it: how far the satellite track has drawn away from the DR that carries the learned
// current, and how far it may have.
void Satelliittivahti::HidasVirta(double t) {
  hidasEro_.reset();
  hidasRaja_.reset();
  if (vainNopeudet_) return;
  Sovitus r, o;
  const double wr = a_.hidasIkkuna, wo = a_.oppimisIkkuna;
  if (!Sovita(t - wr, t, r) || !Sovita(t - wr - wo, t - wr, o)) return;
  if (!r.suunta || !o.suunta || r.kattaa < 0.8 * wr || o.kattaa < 0.8 * wo) return;
  const Vektori cr{r.maa.x - r.vesi.x, r.maa.y - r.vesi.y, r.maa.z - r.vesi.z};
  const Vektori co{o.maa.x - o.vesi.x, o.maa.y - o.vesi.y, o.maa.z - o.vesi.z};
  const Vektori d{cr.x - co.x, cr.y - co.y, cr.z - co.z};
  const Vektori dw{r.vesi.x - o.vesi.x, r.vesi.y - o.vesi.y, r.vesi.z - o.vesi.z};
  const double dv = std::hypot(dw.x, dw.y, dw.z);
  const double vr = std::hypot(r.vesi.x, r.vesi.y, r.vesi.z);
  // A log's scale error e and a heading's error h make the implied current differ by
  // e·Δv along the change of the water velocity Δv (a turn, a change of speed) and h·Δv
  // across it: of the current's change, what lies within those along and across is
  // explained by them; the rest is not.
  double pitkin = 0, poikki = 0;
  if (dv > 1e-9 && paikka_) {
    const Vektori u{dw.x / dv, dw.y / dv, dw.z / dv};
    const double pr = std::hypot(paikka_->x, paikka_->y, paikka_->z);
    const Vektori nn{paikka_->x / pr, paikka_->y / pr, paikka_->z / pr};
    const Vektori w{nn.y * u.z - nn.z * u.y, nn.z * u.x - nn.x * u.z, nn.x * u.y - nn.y * u.x};
    pitkin = d.x * u.x + d.y * u.y + d.z * u.z;
    poikki = d.x * w.x + d.y * w.y + d.z * w.z;
  }
  const double kaikki = std::hypot(d.x, d.y, d.z);
  const double muu = std::sqrt(std::max(0.0, kaikki * kaikki - pitkin * pitkin - poikki * poikki));
  const double dc = std::hypot(std::max(0.0, std::fabs(pitkin) - a_.lokivirhe * dv),
                               std::max(0.0, std::fabs(poikki) - a_.suuntaSigma * kAste * dv), muu);
  // The allowance (kn): the positions' noise in both fits, the heading's noise over the
  // samples, and what a real current may change between the windows' middles.
  const double kohina =
      kSigmat * a_.paikkaSigma * 3600 * std::sqrt(1 / r.sxx / r.n + 1 / o.sxx / o.n);
  const double raja = kohina + a_.suuntaSigma * kAste * vr / std::sqrt(r.n) +
                      a_.virranMuutos * (wr + wo) / 2 / 3600;
  if (!Aarellinen(dc) || !Aarellinen(raja)) return;
  hidasEro_ = dc * wr / 3600;
  hidasRaja_ = raja * wr / 3600;
}

void Satelliittivahti::Paikka(double t, double lati, double longi,
                              std::vector<Halytystapahtuma>& tapahtumat) {
  const double f = lati * kAste, l = longi * kAste;
  const Vektori p{kSade * std::cos(f) * std::cos(l), kSade * std::cos(f) * std::sin(l),
                  kSade * std::sin(f)};
  const auto vesi = Vesinopeus(t);
  vainNopeudet_ = !vesi;

  // A jump: farther than the ship could have gone since the previous report.
  bool hyppy = false;
  if (paikka_) {
    const double matka = std::hypot(p.x - paikka_->x, p.y - paikka_->y, p.z - paikka_->z);
    const double dt = std::max(0.0, t - paikkaT_);
    const bool loki = vauhti_ && t - vauhtiT_ <= kTuore;
    const double nopeus =
        (loki ? std::fabs(*vauhti_) : a_.maksiminopeus) + a_.maksimivirta + a_.hyppyNopeusvara;
    const double enintaan = nopeus * dt / 3600 + a_.hyppyMatkavara;
    hyppy = matka > enintaan;
    if (hyppy) {
      teksti_[static_cast<int>(Halytyslaji::kHyppy)] = Luku(matka, 2) + " M " + Luku(dt, 0) +
                                                       " sekunnissa, enintään " +
                                                       Luku(enintaan, 2) + " M mahdollista";
      // The windows start afresh from the position jumped to.
      naytteet_.clear();
    }
  }
  Ehto(Halytyslaji::kHyppy, hyppy, t, tapahtumat);

  const bool sama = paikka_ && t - paikkaT_ < kSamaHetki && !naytteet_.empty();
  paikka_ = p;
  paikkaLati_ = lati;
  paikkaLongi_ = longi;
  paikkaT_ = t;
  if (!dr_) {
    dr_ = p;
    drAlkuT_ = t;
    drMatka_ = 0;
    drKadonnut_ = false;
  }
  if (!sama) {
    naytteet_.push_back({t, p, vesimatka_, vesi.has_value(),
                         vauhti_ && t - vauhtiT_ <= kTuore ? std::fabs(*vauhti_) : -1.0,
                         maavauhti_ && t - maavauhtiT_ <= kTuore ? *maavauhti_ : -1.0});
  }
  const double pisin = std::max(a_.ikkuna, a_.hidasIkkuna + a_.oppimisIkkuna) + 10;
  while (!naytteet_.empty() && naytteet_.front().t < t - pisin) naytteet_.pop_front();

  Virta(t, tapahtumat);

  if (t - hidasT_ >= kHidasVali) {
    hidasT_ = t;
    HidasVirta(t);
  }
  // The distance from the DR since the reference, against its uncertainty.
  bool hidas = hidasEro_ && hidasRaja_ && *hidasEro_ > *hidasRaja_;
  if (hidas) {
    teksti_[static_cast<int>(Halytyslaji::kHidasRaahaus)] =
        Luku(*hidasEro_, 2) + " M " + Luku(a_.hidasIkkuna / 60, 0) +
        " minuutissa aiemmin opitusta virrasta, sallittu " + Luku(*hidasRaja_, 2) + " M";
  }
  const Tila nyt = tila(t);
  if (!hidas && nyt.ero && nyt.epavarmuus && *nyt.ero > *nyt.epavarmuus) {
    hidas = true;
    teksti_[static_cast<int>(Halytyslaji::kHidasRaahaus)] =
        Luku(*nyt.ero, 2) + " M merkinnästä, epävarmuus " + Luku(*nyt.epavarmuus, 2) + " M";
  }
  Ehto(Halytyslaji::kHidasRaahaus, hidas, t, tapahtumat);
  Ehto(Halytyslaji::kVirheellinen, false, t, tapahtumat);
}

void Satelliittivahti::Satelliittiaika(double t, const Sentence& s,
                                       std::vector<Halytystapahtuma>& tapahtumat) {
  if (!s.utc_seconds || !Aarellinen(*s.utc_seconds) || *s.utc_seconds < 0 ||
      *s.utc_seconds >= 86400) {
    return;
  }
  const double ero = Vuorokausiero(*s.utc_seconds - t);
  std::optional<double> paiva;
  if (s.year && s.month && s.day && *s.month >= 1 && *s.month <= 12 && *s.day >= 1 &&
      *s.day <= 31) {
    paiva = static_cast<double>(Paivia(*s.year, *s.month, *s.day)) * 86400 + *s.utc_seconds - t;
  }
  if (!aikaero_) aikaero_ = ero;
  if (paiva && !paivaero_) paivaero_ = paiva;
  double poikkeama = Vuorokausiero(ero - *aikaero_);
  if (paiva && std::fabs(*paiva - *paivaero_) > std::fabs(poikkeama))
    poikkeama = *paiva - *paivaero_;
  const bool hyppy = std::fabs(poikkeama) > a_.aikahyppyRaja;
  if (hyppy) {
    teksti_[static_cast<int>(Halytyslaji::kAikahyppy)] =
        Luku(poikkeama, 0) + " s vastaanottokelloon nähden";
    // A new difference held steady long enough is taken as the reference.
    if (!uusiAikaero_ || std::fabs(Vuorokausiero(ero - *uusiAikaero_)) > a_.aikahyppyRaja) {
      uusiAikaero_ = ero;
      uusiAikaeroT_ = t;
    } else if (t - uusiAikaeroT_ >= kUusiAikaero) {
      aikaero_ = ero;
      if (paiva) paivaero_ = paiva;
      uusiAikaero_.reset();
    }
  } else {
    // The clocks drift apart slowly: the reference follows.
    *aikaero_ += 0.01 * Vuorokausiero(ero - *aikaero_);
    if (paiva) *paivaero_ += 0.01 * (*paiva - *paivaero_);
    uusiAikaero_.reset();
  }
  Ehto(Halytyslaji::kAikahyppy, hyppy, t, tapahtumat);
}

void Satelliittivahti::Lue(double t, Outcome tulos, const Sentence& s,
                           std::vector<Halytystapahtuma>& tapahtumat) {
  if (!Aarellinen(t)) return;
  if (viimeT_ && t < *viimeT_) Alusta(t);
  viimeT_ = t;
  Kulje(t);

  const bool paikkalause = s.type == SentenceType::kRMC || s.type == SentenceType::kGGA ||
                           s.type == SentenceType::kGNS || s.type == SentenceType::kGLL;
  if (tulos == Outcome::kUsed) {
    // The true heading: given, or the compass heading with the sensor's corrections.
    std::optional<double> suunta = s.heading_true;
    if (!suunta && s.heading_compass && s.deviation && s.variation) {
      suunta = Normaali(*s.heading_compass + *s.deviation + *s.variation);
    }
    if (suunta && Aarellinen(*suunta)) {
      suunta_ = Normaali(*suunta);
      suuntaT_ = t;
    }
    if (s.water_speed && Aarellinen(*s.water_speed) && std::fabs(*s.water_speed) <= 99) {
      vauhti_ = *s.water_speed;
      vauhtiT_ = t;
    }
    if (s.sog && Aarellinen(*s.sog) && *s.sog <= 99) {
      maavauhti_ = *s.sog;
      maavauhtiT_ = t;
    }
    if (paikkalause || s.type == SentenceType::kZDA) Satelliittiaika(t, s, tapahtumat);
    if (paikkalause && !vastaanotinT_) vastaanotinT_ = t;
    if (paikkalause && s.latitude && s.longitude && Aarellinen(*s.latitude) &&
        Aarellinen(*s.longitude) && std::fabs(*s.latitude) <= 90 &&
        std::fabs(*s.longitude) <= 180) {
      Paikka(t, *s.latitude, *s.longitude, tapahtumat);
    }
  } else if (tulos == Outcome::kNoData && paikkalause && s.position_invalid) {
    if (!vastaanotinT_) vastaanotinT_ = t;
    teksti_[static_cast<int>(Halytyslaji::kVirheellinen)] =
        std::string("vastaanotin merkitsee paikan virheelliseksi (") + SentenceName(s.type) + ")";
    Ehto(Halytyslaji::kVirheellinen, true, t, tapahtumat);
  }
  Ajasta(t, tapahtumat);
}

void Satelliittivahti::Aika(double t, std::vector<Halytystapahtuma>& tapahtumat) {
  if (!Aarellinen(t)) return;
  if (viimeT_ && t < *viimeT_) Alusta(t);
  viimeT_ = t;
  Kulje(t);
  Ajasta(t, tapahtumat);
}

void Satelliittivahti::Havainto(double t, double lati, double longi) {
  if (!Aarellinen(t) || !Aarellinen(lati) || !Aarellinen(longi) || std::fabs(lati) > 90 ||
      std::fabs(longi) > 180) {
    return;
  }
  if (viimeT_ && t >= *viimeT_) Kulje(t);
  const double f = lati * kAste, l = longi * kAste;
  dr_ = Vektori{kSade * std::cos(f) * std::cos(l), kSade * std::cos(f) * std::sin(l),
                kSade * std::sin(f)};
  drAlkuT_ = t;
  drMatka_ = 0;
  drKadonnut_ = false;
  drOdottaa_ = !Vesinopeus(t);
}

void Satelliittivahti::Kuittaa() {
  for (Halytys& h : h_)
    if (h.aktiivinen) h.kuitattu = true;
}

Satelliittivahti::Tila Satelliittivahti::tila(double t) const {
  Tila s;
  for (int i = 0; i < kHalytyslajeja; ++i) {
    s.aktiivinen[i] = h_[i].aktiivinen;
    s.kuitattu[i] = h_[i].kuitattu;
  }
  s.vainNopeudet = vainNopeudet_;
  if (paikka_) {
    s.lati = paikkaLati_;
    s.longi = paikkaLongi_;
    s.paikanAika = paikkaT_;
  }
  const bool tuore = Aarellinen(t) && t - virtaT_ <= a_.ikkuna;
  if (tuore && virtaIta_ && virtaPohjoinen_) {
    s.virranNopeus = std::hypot(*virtaIta_, *virtaPohjoinen_);
    s.virranSuunta = Normaali(std::atan2(*virtaIta_, *virtaPohjoinen_) / kAste);
  } else if (tuore && nopeusero_) {
    s.virranNopeus = *nopeusero_;
  }
  // While the DR waits at its reference for the water track (none yet, or a log that gives
  // only its distance), it is not compared.
  if (paikka_ && dr_ && !drKadonnut_ && !drOdottaa_) {
    const double ero = std::hypot(paikka_->x - dr_->x, paikka_->y - dr_->y, paikka_->z - dr_->z);
    const double aika = std::max(0.0, paikkaT_ - drAlkuT_) / 3600;
    // The DR's uncertainty: the log's error and the heading's σ on the distance run, the
    // unknown current at the navigator's maximum over the time run, the positions' noise.
    const double virhe = std::hypot(a_.lokivirhe * drMatka_, a_.suuntaSigma * kAste * drMatka_);
    const double epavarmuus = virhe + a_.maksimivirta * aika + kSigmat * a_.paikkaSigma;
    if (Aarellinen(ero) && Aarellinen(epavarmuus)) {
      s.ero = ero;
      s.epavarmuus = epavarmuus;
    }
  }
  return s;
}

}  // namespace instrumentit
