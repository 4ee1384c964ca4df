#include "plot/sijoittelu.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>

#include "nav/numtext.h"

namespace plot {

namespace {

constexpr double kSolu = 32;      // the cell of the search grids, pixels
constexpr double kValjyys = 1.5;  // a text keeps this far from everything else
constexpr double kSama = 4;       // positions this close count as one place
constexpr double kSelva = 8;      // a number this much nearer its own place than another's

Laatikko Laajempi(const Laatikko& b, double d) {
  return {b.x0 - d, b.y0 - d, b.x1 + d, b.y1 + d};
}

Laatikko Ymparilla(Piste p, double r) {
  return {p.x - r, p.y - r, p.x + r, p.y + r};
}

double Etaisyys(const Laatikko& b, Piste p) {
  const double dx = std::max({b.x0 - p.x, 0.0, p.x - b.x1});
  const double dy = std::max({b.y0 - p.y, 0.0, p.y - b.y1});
  return std::hypot(dx, dy);
}

// The cells of a grid over the drawing area (with a cell's border round it) that a box
// touches; boxes beyond it are counted in its edge cells.
class Solut {
 public:
  explicit Solut(const Laatikko& alue)
      : x0_(alue.x0 - kSolu),
        y0_(alue.y0 - kSolu),
        nx_(std::max(1, static_cast<int>(std::ceil(alue.leveys() / kSolu)) + 2)),
        ny_(std::max(1, static_cast<int>(std::ceil(alue.korkeus() / kSolu)) + 2)) {}
  int maara() const { return nx_ * ny_; }
  template <class F>
  void kay(const Laatikko& b, F&& f) const {
    const int i0 = sarake(b.x0), i1 = sarake(b.x1), j0 = rivi(b.y0), j1 = rivi(b.y1);
    for (int j = j0; j <= j1; ++j)
      for (int i = i0; i <= i1; ++i) f(j * nx_ + i);
  }

 private:
  int sarake(double x) const { return Rajaa((x - x0_) / kSolu, nx_); }
  int rivi(double y) const { return Rajaa((y - y0_) / kSolu, ny_); }
  static int Rajaa(double v, int n) {
    if (!(v > 0)) return 0;
    if (v >= n - 1) return n - 1;
    return static_cast<int>(v);
  }
  double x0_, y0_;
  int nx_, ny_;
};

// The boxes taken: marks, line ends and the texts placed so far. Boxes go and come back in
// order, so a trial of thinning is undone by going back to a count.
class Varatut {
 public:
  explicit Varatut(const Laatikko& alue) : solut_(alue), lokerot_(solut_.maara()) {}
  void lisaa(const Laatikko& b) {
    const int i = static_cast<int>(laatikot_.size());
    laatikot_.push_back(b);
    solut_.kay(b, [&](int s) { lokerot_[s].push_back(i); });
  }
  // No box among the first `raja` overlaps b.
  bool vapaa(const Laatikko& b, std::size_t raja = SIZE_MAX) const {
    bool ok = true;
    solut_.kay(b, [&](int s) {
      for (int i : lokerot_[s])
        if (static_cast<std::size_t>(i) < raja && laatikot_[i].leikkaa(b)) ok = false;
    });
    return ok;
  }
  std::size_t koko() const { return laatikot_.size(); }
  void palauta(std::size_t n) {
    while (laatikot_.size() > n) {
      const int i = static_cast<int>(laatikot_.size()) - 1;
      solut_.kay(laatikot_.back(), [&](int s) {
        if (!lokerot_[s].empty() && lokerot_[s].back() == i) lokerot_[s].pop_back();
      });
      laatikot_.pop_back();
    }
  }

 private:
  Solut solut_;
  std::vector<std::vector<int>> lokerot_;
  std::vector<Laatikko> laatikot_;
};

// The lines of the drawing: a text may cross one, but fewer is better.
class Viivat {
 public:
  explicit Viivat(const Laatikko& alue) : solut_(alue), lokerot_(solut_.maara()) {}
  void lisaa(Piste a, Piste b) {
    const int i = static_cast<int>(janat_.size());
    janat_.push_back({a, b});
    leima_.push_back(0);
    const Laatikko l{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x),
                     std::max(a.y, b.y)};
    solut_.kay(l, [&](int s) { lokerot_[s].push_back(i); });
  }
  int ristiin(const Laatikko& b) const {
    ++kierros_;
    int n = 0;
    solut_.kay(b, [&](int s) {
      for (int i : lokerot_[s]) {
        if (leima_[i] == kierros_) continue;
        leima_[i] = kierros_;
        Piste a = janat_[i].a, c = janat_[i].b;
        if (Leikkaa(a, c, b.x0, b.y0, b.x1, b.y1)) ++n;
      }
    });
    return n;
  }

 private:
  Solut solut_;
  std::vector<std::vector<int>> lokerot_;
  std::vector<Jana> janat_;
  mutable std::vector<unsigned> leima_;
  mutable unsigned kierros_ = 0;
};

// The places numbered so far, with their texts' boxes: a number must lie clearly nearer its
// own place than any other numbered place (or fix), never between the two, and no earlier
// number may lie as near the new place as its own. Places within kSama count as one.
class Numeroidut {
 public:
  void lisaa(Piste p, const Laatikko& b) { lista_.push_back({p, b}); }
  void lisaaHavainto(Piste p) { havainnot_.push_back(p); }
  std::size_t koko() const { return lista_.size(); }
  void palauta(std::size_t n) { lista_.resize(std::min(n, lista_.size())); }
  bool yksiselitteinen(const Laatikko& b, Piste oma, std::size_t raja) const {
    const double d = Etaisyys(b, oma);
    auto muu = [&](Piste q) { return std::hypot(q.x - oma.x, q.y - oma.y) > kSama; };
    for (Piste q : havainnot_)
      if (muu(q) && Etaisyys(b, q) <= d + kSelva) return false;
    for (std::size_t i = 0; i < std::min(raja, lista_.size()); ++i) {
      const auto& [q, qb] = lista_[i];
      if (!muu(q)) continue;
      if (Etaisyys(b, q) <= d + kSelva || Etaisyys(qb, oma) <= Etaisyys(qb, q) + kSelva)
        return false;
    }
    return true;
  }

 private:
  std::vector<std::pair<Piste, Laatikko>> lista_;
  std::vector<Piste> havainnot_;
};

// The box of a w × h text beside p, r pixels out in the direction (dx, dy).
Laatikko Vieressa(Piste p, double w, double h, int dx, int dy, double r) {
  const double k = (dx != 0 && dy != 0) ? 0.71 : 1;
  const double x = p.x + dx * r * k, y = p.y + dy * r * k;
  Laatikko b;
  b.x0 = dx > 0 ? x : dx < 0 ? x - w : x - w / 2;
  b.y0 = dy > 0 ? y : dy < 0 ? y - h : y - h / 2;
  b.x1 = b.x0 + w;
  b.y1 = b.y0 + h;
  return b;
}

// Upper right first, as on a chart.
constexpr int kSuunnat[8][2] = {{1, -1}, {1, 1},  {-1, -1}, {-1, 1},
                                {1, 0},  {-1, 0}, {0, -1},  {0, 1}};
constexpr double kRenkaat[] = {9, 13, 18, 26, 36};
constexpr int kRenkaita = static_cast<int>(std::size(kRenkaat));
constexpr int kTavallinen = 2;  // rings for a row number; the always-labelled take all

class Sijoitin {
 public:
  Sijoitin(Piirros& p, const Mitat& m, const Laatikko& alue)
      : p_(p), m_(m), alue_(alue), varatut_(alue), viivat_(alue) {}

  Varatut& varatut() { return varatut_; }
  Viivat& viivat() { return viivat_; }
  Numeroidut& numeroidut() { return numeroidut_; }

  Laatikko laatikko(const std::string& t) const { return {0, 0, m_.pituus(t), m_.korkeus()}; }

  bool sopii(const Laatikko& b, std::size_t raja = SIZE_MAX) const {
    return alue_.sisaltaa(b) && varatut_.vapaa(Laajempi(b, kValjyys), raja);
  }

  // The best free box beside p: in the nearest ring that has one, the one that crosses
  // the fewest lines. `lahin`: nearer p than any other place.
  bool pisteelle(const std::string& t, Piste p, int renkaita, bool lahin, Laatikko& tulos,
                 std::size_t raja = SIZE_MAX, std::size_t nimetyt = SIZE_MAX) const {
    const double w = m_.pituus(t), h = m_.korkeus();
    for (int r = 0; r < renkaita; ++r) {
      int paras = INT32_MAX;
      for (const auto& s : kSuunnat) {
        const Laatikko b = Vieressa(p, w, h, s[0], s[1], kRenkaat[r]);
        if (!sopii(b, raja)) continue;
        if (lahin && !numeroidut_.yksiselitteinen(b, p, nimetyt)) continue;
        const int c = viivat_.ristiin(b);
        if (c < paras) {
          paras = c;
          tulos = b;
        }
      }
      if (paras != INT32_MAX) return true;
    }
    return false;
  }

  void lisaa(const std::string& t, const Laatikko& b, Laji laji, int rivi = -1,
             const Piste* paikka = nullptr) {
    p_.tekstit.push_back({t, b, laji, rivi});
    varatut_.lisaa(b);
    if (paikka) numeroidut_.lisaa(*paikka, b);
  }

  // A label that is always written: nearest its own place if it can be, else anywhere
  // free beside it.
  bool aina(const std::string& t, Piste p, Laji laji, int rivi) {
    Laatikko b;
    if (pisteelle(t, p, kRenkaita, true, b) || pisteelle(t, p, kRenkaita, false, b)) {
      lisaa(t, b, laji, rivi, &p);
      return true;
    }
    return false;
  }

  // The overall course's label beside its line, as near the middle as is free.
  void paalinja(Jana j, const std::string& t) {
    if (!Leikkaa(j.a, j.b, alue_.x0, alue_.y0, alue_.x1, alue_.y1)) return;
    const double dx = j.b.x - j.a.x, dy = j.b.y - j.a.y;
    const double l = std::hypot(dx, dy);
    const double nx = l > 0 ? -dy / l : 0, ny = l > 0 ? dx / l : -1;
    const double w = m_.pituus(t), h = m_.korkeus();
    const double ulos = w / 2 * std::fabs(nx) + h / 2 * std::fabs(ny) + 5;
    static constexpr double kKohdat[] = {0.5, 0.4, 0.6, 0.3, 0.7, 0.2, 0.8, 0.12, 0.88};
    for (double u : kKohdat) {
      int paras = INT32_MAX;
      Laatikko valittu;
      for (double puoli : {1.0, -1.0}) {
        const double cx = j.a.x + u * dx + puoli * nx * ulos;
        const double cy = j.a.y + u * dy + puoli * ny * ulos;
        const Laatikko b{cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2};
        if (!sopii(b)) continue;
        const int c = viivat_.ristiin(b);
        if (c < paras) {
          paras = c;
          valittu = b;
        }
      }
      if (paras != INT32_MAX) {
        lisaa(t, valittu, Laji::Paalinja);
        return;
      }
    }
  }

 private:
  Piirros& p_;
  const Mitat& m_;
  Laatikko alue_;
  Varatut varatut_;
  Viivat viivat_;
  Numeroidut numeroidut_;
};

// The graticule's labels in the top and left bands, whole within the image; one that would
// run into another or out of the image is left out.
void Ruudukolle(Piirros& p, const Kehys& k, const Mitat& m) {
  const Laatikko a = k.piirtoalue();
  const Laatikko kuva{0, 0, k.leveys(), k.korkeus()};
  const double h = m.korkeus();
  std::vector<Laatikko> otetut;
  auto vapaa = [&](const Laatikko& b) {
    if (!kuva.sisaltaa(b)) return false;
    for (const Laatikko& o : otetut)
      if (Laajempi(o, 3).leikkaa(b)) return false;
    return true;
  };
  const double y0 = std::max(0.0, (a.y0 - h) / 2);
  for (const Viiva& v : p.ruudukko.meridiaanit) {
    if (v.arvo < a.x0 || v.arvo > a.x1) continue;
    const double w = m.pituus(v.teksti);
    // Centred on its meridian; at the image's edges beside it.
    for (double x0 : {v.arvo - w / 2, v.arvo + 3, v.arvo - 3 - w}) {
      const Laatikko b{x0, y0, x0 + w, y0 + h};
      if (!vapaa(b)) continue;
      otetut.push_back(b);
      p.tekstit.push_back({v.teksti, b, Laji::Meridiaani});
      break;
    }
  }
  for (const Viiva& v : p.ruudukko.leveyspiirit) {
    if (v.arvo < a.y0 || v.arvo > a.y1) continue;
    const double w = m.pituus(v.teksti);
    const Laatikko b{a.x0 - 3 - w, v.arvo - h / 2, a.x0 - 3, v.arvo + h / 2};
    if (!vapaa(b)) continue;
    otetut.push_back(b);
    p.tekstit.push_back({v.teksti, b, Laji::Leveyspiiri});
  }
}

// The scale bar and its latitude on the bottom band's first line, the note on its second.
void Alakaistalle(Piirros& p, const Kehys& k, const Mitat& m, const std::string& huomautus) {
  const Laatikko a = k.piirtoalue();
  const double w = k.leveys(), h = m.korkeus();
  const double y0 = a.y1 + 4, y = y0 + h / 2;
  const double x0 = a.x0 + 2, l = p.mittakaava.pikselit;
  if (x0 + l <= w - 2 && y0 + h <= k.korkeus()) {
    p.mittaviiva = {{x0, y}, {x0 + l, y}};
    p.mittaviivaNakyy = true;
    const std::string pitka = p.mittakaava.teksti + " leveydellä " + p.mittakaava.latiTeksti;
    for (const std::string& t : {pitka, p.mittakaava.teksti}) {
      const double tx = x0 + l + 8, tw = m.pituus(t);
      if (tx + tw <= w - 2) {
        p.tekstit.push_back({t, {tx, y0, tx + tw, y0 + h}, Laji::Mittakaava});
        break;
      }
    }
  }
  if (!huomautus.empty()) {
    const double tw = m.pituus(huomautus);
    const double tx = std::max(2.0, std::min(a.x0, w - 2 - tw));
    const double ty = y0 + h + 2;
    p.tekstit.push_back({huomautus, {tx, ty, tx + tw, ty + h}, Laji::Huomautus});
  }
}

}  // namespace

double Mitat::pituus(const std::string& teksti) const {
  if (leveys) {
    const double w = leveys(teksti);
    if (std::isfinite(w) && w >= 0) return w;
  }
  std::size_t n = 0;  // characters: UTF-8 lead bytes
  for (const char c : teksti)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  return merkki * static_cast<double>(n);
}

Kaistat LaskeKaistat(const Mitat& m, bool huomautus) {
  Kaistat k;
  const double h = m.korkeus();
  k.yla = h + 6;
  k.vasen = std::max(m.pituus("N00°00,0'"), m.pituus("S00°00,0'")) + 8;
  k.oikea = 2;
  k.ala = (huomautus ? 2 * h + 2 : h) + 8;
  return k;
}

void AsetaKaistat(Kehys& k, const Mitat& m, bool huomautus) {
  const Kaistat b = LaskeKaistat(m, huomautus);
  k.reunat(b.vasen, b.yla, b.oikea, b.ala);
}

void Sijoittele(Piirros& p, const Kehys& k, const Mitat& m, const Nimettavat& n) {
  p.tekstit.clear();
  p.nimiot.clear();
  p.harvennus = 1;
  p.numeroimatta = 0;
  p.mittaviivaNakyy = false;
  const Laatikko alue = k.piirtoalue();
  p.piirtoalue = alue;
  Ruudukolle(p, k, m);
  Alakaistalle(p, k, m, n.huomautus);

  // What no text may cover: the marks and the ends of lines; the lines themselves only
  // count against a place.
  Sijoitin s(p, m, alue);
  Varatut& v = s.varatut();
  for (const Piste& q : p.paikat) v.lisaa(Ymparilla(q, kPaikkaSade));
  for (const Piste& q : p.merkit) v.lisaa(Ymparilla(q, kMerkkiSade));
  if (p.lahtoNakyy) v.lisaa(Ymparilla(p.lahto, kKehaSade));
  for (const Nimio& h : p.havainnot) v.lisaa(Ymparilla(h.p, kKehaSade));
  for (const auto* janat : {&p.vesi, &p.virta, &p.havaintoVirrat}) {
    for (const Jana& j : *janat) {
      v.lisaa(Ymparilla(j.a, kPaaSade));
      v.lisaa(Ymparilla(j.b, kPaaSade));
      s.viivat().lisaa(j.a, j.b);
    }
  }
  for (std::size_t i = 0; i < p.osat.size(); ++i) {
    const std::size_t alku = p.osat[i];
    const std::size_t loppu = i + 1 < p.osat.size() ? p.osat[i + 1] : p.maajalki.size();
    for (std::size_t j = alku; j < loppu; ++j) {
      v.lisaa(Ymparilla(p.maajalki[j], kPaaSade));
      if (j > alku) s.viivat().lisaa(p.maajalki[j - 1], p.maajalki[j]);
    }
  }
  // From the instruments: the live position and the latest satellite position are marks,
  // the running leg's ends too; the leg and the satellite track only count against a place.
  if (p.elavaNakyy) v.lisaa(Ymparilla(p.elava, kElavaSade));
  if (p.elavaEtappiNakyy) {
    v.lisaa(Ymparilla(p.elavaEtappi.a, kPaaSade));
    v.lisaa(Ymparilla(p.elavaEtappi.b, kPaaSade));
    s.viivat().lisaa(p.elavaEtappi.a, p.elavaEtappi.b);
  }
  if (p.satelliittiViimeNakyy)
    v.lisaa(Ymparilla(p.satelliittiViime, p.halytys ? kHalytysSade : kPaaSade));
  for (std::size_t i = 0; i < p.satelliittiOsat.size(); ++i) {
    const std::size_t alku = p.satelliittiOsat[i];
    const std::size_t loppu =
        i + 1 < p.satelliittiOsat.size() ? p.satelliittiOsat[i + 1] : p.satelliitti.size();
    for (std::size_t j = alku + 1; j < loppu; ++j)
      s.viivat().lisaa(p.satelliitti[j - 1], p.satelliitti[j]);
  }
  // The alarm's banner at the top centre of the drawing area, before every other text.
  if (!n.halytys.empty()) {
    const double w = std::min(m.pituus(n.halytys) + 12, alue.leveys());
    const double h = m.korkeus() + 6;
    const double x0 = alue.x0 + (alue.leveys() - w) / 2, y0 = alue.y0 + 4;
    const Laatikko b{x0, y0, x0 + w, y0 + h};
    p.tekstit.push_back({n.halytys, b, Laji::Halytys});
    v.lisaa(b);
  }
  if (p.paalinjaNakyy) {
    v.lisaa(Ymparilla(p.paalinja.a, kPaaSade));
    v.lisaa(Ymparilla(p.paalinja.b, kPaaSade));
    s.viivat().lisaa(p.paalinja.a, p.paalinja.b);
  }
  for (const Nimio& h : p.havainnot) s.numeroidut().lisaaHavainto(h.p);

  // Always labelled: the departure, the last position, the fixes.
  auto numero = [](int rivi) { return nav::IntTeksti(rivi); };
  const Nimio *lahto = nullptr, *loppu = nullptr;
  for (const Nimio& r : n.rivit) {
    if (r.rivi == 0) lahto = &r;
    if (r.rivi == n.viimeinen && r.rivi != 0) loppu = &r;
  }
  if (lahto && loppu && std::hypot(lahto->p.x - loppu->p.x, lahto->p.y - loppu->p.y) <= kSama) {
    // Back at the departure: one label for both.
    if (s.aina("0, " + numero(loppu->rivi), lahto->p, Laji::Rivi, 0)) {
      p.nimiot.push_back(*lahto);
      p.nimiot.push_back(*loppu);
    }
  } else {
    for (const Nimio* r : {lahto, loppu})
      if (r && s.aina(numero(r->rivi), r->p, Laji::Rivi, r->rivi)) p.nimiot.push_back(*r);
  }
  for (const Nimio& h : p.havainnot) {
    if (alue.sisaltaa(h.p)) s.aina("H" + numero(h.rivi), h.p, Laji::Havainto, h.rivi);
  }
  if (p.paalinjaNakyy && !p.paaTeksti.empty()) s.paalinja(p.paalinja, p.paaTeksti);

  // The other row numbers, every harvennus:th; a trial that leaves a number out for want
  // of room is undone and the next step tried. A number that has no room even by itself
  // (among the marks) is left out without thinning the rest.
  std::vector<const Nimio*> muut;
  for (const Nimio& r : n.rivit)
    if (r.rivi != 0 && r.rivi != n.viimeinen) muut.push_back(&r);
  const auto numeroimatta = [&] {
    p.numeroimatta = static_cast<int>(n.rivit.size() - std::min(n.rivit.size(), p.nimiot.size()));
  };
  if (muut.empty()) return numeroimatta();
  const std::size_t pohja = v.koko(), nimioita = p.nimiot.size(), tekstia = p.tekstit.size();
  const std::size_t nimettyja = s.numeroidut().koko();
  // A number beside a place already numbered (or a fix) could be read as either's.
  auto erillaan = [&](Piste q, std::size_t raja) {
    for (std::size_t i = 0; i < raja; ++i)
      if (std::hypot(p.nimiot[i].p.x - q.x, p.nimiot[i].p.y - q.y) <= kSama) return false;
    for (const Nimio& h : p.havainnot)
      if (std::hypot(h.p.x - q.x, h.p.y - q.y) <= kSama) return false;
    return true;
  };
  // A first step from the room the numbers would need.
  const double tila = (m.pituus(numero(std::max(n.viimeinen, 1))) + 8) * (m.korkeus() + 6);
  const double ala = std::max(1.0, alue.leveys() * alue.korkeus());
  static constexpr int kAskeleet[] = {1, 2, 5};
  for (long long kerroin = 1;; kerroin *= 10) {
    for (int a : kAskeleet) {
      const long long askel = a * kerroin;
      if (askel > 1 && askel > static_cast<long long>(muut.back()->rivi)) {
        p.harvennus = static_cast<int>(std::min<long long>(askel, INT32_MAX));
        return numeroimatta();
      }
      if (static_cast<double>(muut.size()) / static_cast<double>(askel) * tila > 0.35 * ala)
        continue;
      bool ok = true;
      for (const Nimio* r : muut) {
        if (r->rivi % askel != 0) continue;
        const std::string t = numero(r->rivi);
        Laatikko b;
        if (erillaan(r->p, p.nimiot.size()) && s.pisteelle(t, r->p, kTavallinen, true, b)) {
          s.lisaa(t, b, Laji::Rivi, r->rivi, &r->p);
          p.nimiot.push_back(*r);
        } else if (erillaan(r->p, nimioita) &&
                   s.pisteelle(t, r->p, kTavallinen, true, b, pohja, nimettyja)) {
          ok = false;  // room by itself, none among the others: too dense
          break;
        }
      }
      if (ok) {
        p.harvennus = static_cast<int>(askel);
        return numeroimatta();
      }
      v.palauta(pohja);
      s.numeroidut().palauta(nimettyja);
      p.nimiot.resize(nimioita);
      p.tekstit.resize(tekstia);
    }
  }
}

std::string HarvennusTeksti(int harvennus, int viimeinen, int numeroimatta) {
  if (harvennus <= 1) {
    if (numeroimatta <= 0) return {};
    return "Rivinumerot harvennettu: tässä mittakaavassa kaikille paikoille ei ole tilaa "
           "numerolle. Lähennä nähdäksesi kaikki.";
  }
  if (harvennus > viimeinen) {
    return "Rivinumerot harvennettu: tässä mittakaavassa numeroidaan vain lähtö, viimeinen "
           "paikka ja havainnot. Lähennä nähdäksesi kaikki.";
  }
  return "Rivinumerot harvennettu: numeroitu joka " + nav::IntTeksti(harvennus) +
         ". rivi sekä lähtö, viimeinen paikka ja havainnot. Lähennä nähdäksesi kaikki.";
}

}  // namespace plot
