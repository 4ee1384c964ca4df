/*
 * Turns a projected route, a view frame and the optional live positions into a drawing in window
 * pixels, with lines clipped to a slightly widened window. Piirra fills one Piirros in a single
 * pass: graticule and scale bar, the legs in order, the fixes, the highlighted row and the live
 * items. What needs a label is gathered on the way and handed to Sijoittele last. Rajoissa checks
 * a finished drawing against the same frame and densities.
 */
#include "plot/piirros.h"

#include <algorithm>
#include <cmath>

#include "plot/sijoittelu.h"

namespace plot {

namespace {

// Squared distance; the thresholds it is compared with are squared too, which saves the root.
double Etaisyys2(Piste a, Piste b) {
  const double dx = a.x - b.x, dy = a.y - b.y;
  return dx * dx + dy * dy;
}

struct Ikkuna {
  double x0, y0, x1, y1;
  bool sisalla(Piste p) const { return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1; }
  // The segment clipped to the window; false when none of it is inside.
  bool leikkaa(Jana& j) const {
    // Quick rejection first: most segments off the frame lie wholly to one side.
    if ((j.a.x < x0 && j.b.x < x0) || (j.a.x > x1 && j.b.x > x1) || (j.a.y < y0 && j.b.y < y0) ||
        (j.a.y > y1 && j.b.y > y1))
      return false;
    // Moves the ends of j in place, so a caller that must know which end was cut compares them
    // with the unclipped points.
    return Leikkaa(j.a, j.b, x0, y0, x1, y1);
  }
};

// Builds the bold polyline of the ground track, leaving out points closer than `raja` to
// the last one kept; a segment leaving the frame ends a part.
class Jalki {
 public:
  Jalki(Piirros& p, double raja) : Jalki(p.maajalki, p.osat, raja) {}
  // Both vectors belong to the caller and are appended to, so they must outlive this object.
  Jalki(std::vector<Piste>& pisteet, std::vector<std::size_t>& osat, double raja)
      : pisteet_(pisteet), osat_(osat), raja2_(raja * raja) {}

  // Takes the next segment, already clipped. While a part is open and `a` is uncut, `a` is taken
  // to be the previous `b` and is not stored again.
  void jana(Piste a, Piste b, bool alkuLeikattu, bool loppuLeikattu) {
    if (!auki_ || alkuLeikattu) {
      sulje();
      osat_.push_back(pisteet_.size());
      pisteet_.push_back(a);
      auki_ = true;
    }
    // With a limit of 2 pixels, a point 1.5 away (2.25 < 4) is held back. A cut end is kept at any
    // distance, so the line reaches the frame.
    if (loppuLeikattu || Etaisyys2(b, pisteet_.back()) >= raja2_) {
      pisteet_.push_back(b);
      odottaa_ = false;
    } else {
      kesken_ = b;
      odottaa_ = true;
    }
    if (loppuLeikattu) sulje();
  }
  void katko() { sulje(); }
  void sulje() {
    // Writes the held-back point so that the part reaches its true end; without a closing call
    // after the last segment that point would be lost. A second call changes nothing.
    if (auki_ && odottaa_) pisteet_.push_back(kesken_);
    odottaa_ = false;
    auki_ = false;
  }

 private:
  std::vector<Piste>& pisteet_;
  std::vector<std::size_t>& osat_;
  double raja2_;
  bool auki_ = false, odottaa_ = false;
  Piste kesken_{};
};

}  // namespace

Piirros Piirra(const Reitti& r, const Kehys& k, int korostettu, const Tiheys& t, const Mitat& m,
               const ElavaLehdella* elava) {
  Piirros p;
  p.ruudukko = LaskeRuudukko(k);
  p.mittakaava = LaskeMittakaava(k);
  Nimettavat nimettavat;
  // Taken before the early return, so an alarm is passed on even when the route has no departure.
  if (elava && !elava->halytys.empty()) {
    p.halytys = true;
    nimettavat.halytys = elava->halytys;
  }
  if (!r.lahtoOn()) {
    Sijoittele(p, k, m, nimettavat);
    return p;
  }
  const Ikkuna ik{-t.reuna, -t.reuna, k.leveys() + t.reuna, k.korkeus() + t.reuna};
  const Laatikko alue = k.piirtoalue();
  if (r.rajattu()) nimettavat.huomautus = kRajausHuomautus;

  const std::vector<Etappi>& e = r.etapit();
  Piste alku = k.kuvaan(r.lahto());
  p.lahto = alku;
  p.lahtoNakyy = ik.sisalla(alku);

  Jalki jalki(p, t.jalki);
  const double rakenne2 = t.rakenne * t.rakenne;
  const double merkki2 = t.merkki * t.merkki;
  // The squared distance from here overflows to infinity, so the first position in view passes the
  // spacing test.
  Piste viimeMerkki{1e300, 1e300};
  if (alue.sisaltaa(alku)) nimettavat.rivit.push_back({alku, 0});
  nimettavat.viimeinen = static_cast<int>(e.size());

  for (std::size_t i = 0; i < e.size(); ++i) {
    const Piste ep = k.kuvaan(e[i].ep);
    if (e[i].liput & kHavainnosta) {
      // Laid off from the previous row's fix: the ground track starts again there.
      alku = k.kuvaan(r.alku(static_cast<int>(i) + 1));
      jalki.katko();
    }
    Jana maa{alku, ep};
    if (ik.leikkaa(maa)) {
      const bool alkuLeikattu = maa.a.x != alku.x || maa.a.y != alku.y;
      const bool loppuLeikattu = maa.b.x != ep.x || maa.b.y != ep.y;
      jalki.jana(maa.a, maa.b, alkuLeikattu, loppuLeikattu);
    } else {
      jalki.katko();
    }

    const bool virta = (e[i].liput & kVirta) != 0;
    if (!(e[i].liput & kEiMerkki)) {
      const Piste dr = k.kuvaan(e[i].dr);
      // The longer side decides for both: with a limit of 6 pixels, sides of 2 and 7 are drawn,
      // sides of 2 and 5 are not.
      if (std::max(Etaisyys2(alku, dr), Etaisyys2(dr, ep)) >= rakenne2) {
        Jana vesi{alku, dr};
        if (ik.leikkaa(vesi)) p.vesi.push_back(vesi);
        if (virta) {
          Jana v{dr, ep};
          if (ik.leikkaa(v)) p.virta.push_back(v);
        }
        // A quarter of the square is half the distance: at a mark spacing of 8 pixels the two
        // points must lie 4 apart.
        if (ik.sisalla(dr) && Etaisyys2(dr, ep) >= merkki2 / 4) p.merkit.push_back(dr);
      }
    }

    if (ik.sisalla(ep)) {
      // The last position is always marked.
      if (Etaisyys2(ep, viimeMerkki) >= merkki2 || i + 1 == e.size()) {
        p.paikat.push_back(ep);
        viimeMerkki = ep;
      }
      // Queued even when the mark was thinned out, but only inside the drawing area, which is
      // narrower than the window tested above.
      if (alue.sisaltaa(ep)) nimettavat.rivit.push_back({ep, static_cast<int>(i) + 1});
    }
    // Needed for legs out of view as well, since the next one starts here unless it is laid off
    // from a fix.
    alku = ep;
  }
  jalki.sulje();

  for (const Havaintopiste& h : r.havainnot()) {
    const Piste f = k.kuvaan(h.paikka);
    if (ik.sisalla(f)) p.havainnot.push_back({f, h.rivi});
    // The lines are clipped on their own, so they can show while the fix itself is out of view.
    if (h.arvioOn) {
      Jana j{k.kuvaan(h.arvio), f};
      if (ik.leikkaa(j)) p.havaintoVirrat.push_back(j);
    }
    if (h.jatka) {
      Jana j{k.kuvaan(h.paikkaRivilla), f};
      if (ik.leikkaa(j)) p.jatkot.push_back(j);
    }
  }

  if (r.valmis()) {
    Jana j{k.kuvaan(r.lahto()), k.kuvaan(r.loppu())};
    if (ik.leikkaa(j)) {
      p.paalinjaNakyy = true;
      p.paalinja = j;
      p.paaTeksti = r.linjaTeksti();
    }
  }

  const int n = static_cast<int>(e.size());
  // Rows count from 1 and the vector from 0; row 0 is the departure, and other values highlight
  // nothing.
  if (korostettu >= 1 && korostettu <= n) {
    const Etappi& h = e[static_cast<std::size_t>(korostettu - 1)];
    const Piste a = k.kuvaan(r.alku(korostettu));
    const Piste b = k.kuvaan(h.ep);
    const Piste d = k.kuvaan(h.dr);
    Jana lista[3] = {{a, b}, {a, d}, {d, b}};
    // The list is ordered so that its first entries suffice: the direct line alone, then the line
    // to d, then d to b with a current.
    const int maara = (h.liput & kEiMerkki) ? 1 : (h.liput & kVirta) ? 3 : 2;
    for (int j = 0; j < maara; ++j)
      if (ik.leikkaa(lista[j])) p.korostus.push_back(lista[j]);
    p.korostusPaikka = ik.sisalla(b);
    p.korostettu = b;
  } else if (korostettu == 0) {
    p.korostusPaikka = p.lahtoNakyy;
    p.korostettu = p.lahto;
  }

  if (elava) {
    if (elava->etappi) {
      const Piste a = k.kuvaan(elava->alku), b = k.kuvaan(elava->paikka);
      Jana j{a, b};
      // A leg without length gives no line, but its position is still set below.
      if (Etaisyys2(a, b) > 0 && ik.leikkaa(j)) {
        p.elavaEtappiNakyy = true;
        p.elavaEtappi = j;
      }
      p.elavaNakyy = ik.sisalla(b);
      p.elava = b;
    }
    const std::vector<Piste>& s = elava->satelliitti;
    if (!s.empty()) {
      Jalki jalki(p.satelliitti, p.satelliittiOsat, t.jalki);
      Piste edellinen = k.kuvaan(s.front());
      // A track of one point skips this loop and still gives the latest position.
      for (std::size_t i = 1; i < s.size(); ++i) {
        const Piste b = k.kuvaan(s[i]);
        Jana j{edellinen, b};
        if (ik.leikkaa(j)) {
          jalki.jana(j.a, j.b, j.a.x != edellinen.x || j.a.y != edellinen.y,
                     j.b.x != b.x || j.b.y != b.y);
        } else {
          jalki.katko();
        }
        edellinen = b;
      }
      jalki.sulje();
      p.satelliittiViime = edellinen;
      p.satelliittiViimeNakyy = ik.sisalla(edellinen);
    }
  }
  Sijoittele(p, k, m, nimettavat);
  return p;
}

bool Rajoissa(const Piirros& p, const Kehys& k, const Tiheys& t) {
  // The slack lets through points that clipping left on the edge with a rounding error.
  const double x0 = -t.reuna - 1e-6, y0 = -t.reuna - 1e-6;
  const double x1 = k.leveys() + t.reuna + 1e-6, y1 = k.korkeus() + t.reuna + 1e-6;
  auto ok = [&](Piste q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && q.x >= x0 && q.x <= x1 && q.y >= y0 &&
           q.y <= y1;
  };
  auto okJ = [&](const Jana& j) { return ok(j.a) && ok(j.b); };
  for (const auto* v : {&p.maajalki, &p.satelliitti})
    for (const Piste& q : *v)
      if (!ok(q)) return false;
  // Flagged items are tested only when shown, because their coordinates are stored even when they
  // lie outside the window.
  if (p.elavaEtappiNakyy && !okJ(p.elavaEtappi)) return false;
  if (p.elavaNakyy && !ok(p.elava)) return false;
  if (p.satelliittiViimeNakyy && !ok(p.satelliittiViime)) return false;
  for (const auto* v : {&p.vesi, &p.virta, &p.korostus, &p.havaintoVirrat, &p.jatkot})
    for (const Jana& j : *v)
      if (!okJ(j)) return false;
  for (const auto* v : {&p.merkit, &p.paikat})
    for (const Piste& q : *v)
      if (!ok(q)) return false;
  for (const auto* v : {&p.nimiot, &p.havainnot})
    for (const Nimio& n : *v)
      if (!ok(n.p)) return false;
  if (p.lahtoNakyy && !ok(p.lahto)) return false;
  if (p.paalinjaNakyy && !okJ(p.paalinja)) return false;
  if (p.korostusPaikka && !ok(p.korostettu)) return false;
  for (const Viiva& v : p.ruudukko.meridiaanit)
    if (!std::isfinite(v.arvo)) return false;
  for (const Viiva& v : p.ruudukko.leveyspiirit)
    if (!std::isfinite(v.arvo)) return false;
  return std::isfinite(p.mittakaava.pikselit);
}

}  // namespace plot
