/*
 * Reads the calculated table into sheet points, fixes, an extent and the texts that describe the
 * route. lue rebuilds all of this from the start, except the dead-reckoning marks, which are kept
 * between readings and worked out again only when their inputs change. One running longitude is
 * carried from row to row so that a route across the 180° meridian stays in one piece. Piirra and
 * the hit tests then work from the stored points, without going back to the table.
 */
#include "plot/reitti.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "nav/nav.h"
#include "sheet/sheet.h"
#include "sheet/taulukko.h"

namespace plot {

namespace {

using sheet::kMatka, sheet::kMPS, sheet::kTS, sheet::kVM, sheet::kVS;

// A cell as the calculation run reads it; nothing for a text that does not read.
bool Lue(const sheet::View& v, int sarake, int rivi, float& arvo) {
  try {
    // A failed reading throws before the assignment, so arvo keeps the value the caller gave it.
    arvo = nav::Store(nav::TekstiLuku(v.cell(sarake, rivi)));
    return true;
  } catch (const nav::Exception&) {
    return false;
  }
}

std::string Mailit(nav::Extended m) {
  return nav::LukuTeksti(m, 6, 1) + " M";
}

std::string Kurssi(nav::Extended k) {
  return nav::LukuTeksti(k, 4, 1) + "\xC2\xB0";
}

std::string Lati(double lati) {
  const float f = static_cast<float>(lati);
  return nav::PaikkaTeksti(f >= 0 ? "N" : "S", f);
}

std::string Longi(double longi) {
  // Route longitudes may run past 180: 181 comes back as -179 and is written as west.
  const float f = static_cast<float>(Normaali(longi));
  return nav::PaikkaTeksti(f >= 0 ? "E" : "W", f);
}

}  // namespace

void Reitti::lue(const sheet::Laskenta& l) {
  const sheet::View& v = l.view();
  lahtoOn_ = sheet::RiviLaskettu(v, 0);
  rajattu_ = valmis_ = poikkeaa_ = false;
  lahto_ = loppu_ = Piste{};
  // The row count includes the departure's row 0.
  hyvaksytyt_ = std::max(0, v.rowCount() - 1);
  etapit_.clear();
  havainnot_.clear();
  alue_ = Alue{};
  paaTeksti_.clear();
  linjaTeksti_.clear();
  tiedot_.clear();
  kuvaus_.clear();
  if (!lahtoOn_) {
    kuvaus_ = "Lähtöpaikkaa ei ole vielä annettu.";
    tiedot_.push_back("Lähtöpaikkaa ei ole vielä annettu.");
    return;
  }

  // The calculated rows come first; a row accepted after the last calculation has no
  // position yet and is not drawn.
  int laskettu = 0;
  while (laskettu < hyvaksytyt_ && sheet::RiviLaskettu(v, laskettu + 1)) ++laskettu;
  const auto rivit = static_cast<std::size_t>(laskettu);
  // Gives memory back after a much longer route: for 10 rows, a capacity over 84 is released.
  // Clearing alone would keep it.
  if (etapit_.capacity() > 2 * rivit + 64) std::vector<Etappi>().swap(etapit_);
  etapit_.reserve(rivit);
  // Rows still present keep their stored marks; added ones start empty.
  merkit_.resize(rivit, Merkki{});
  if (merkit_.capacity() > 2 * rivit + 64) merkit_.shrink_to_fit();

  const float lati0 = l.PisteLati(0), longi0 = l.PisteLongi(0);
  lahto_ = Projisoi(lati0, Normaali(longi0));
  rajattu_ = RajanYli(lati0);
  alue_.lisaa(lahto_);
  // The longitude limits are continuous, so a route from 179° east to 179° west spans 179 to 181
  // and not nearly the whole circle.
  double latiMin = lati0, latiMax = lati0, longiMin = Normaali(longi0), longiMax = longiMin;
  double edellinen = longiMin;  // the continuous longitude of the previous point
  nav::Extended vedessa = 0, pohjalla = 0;

  for (int i = 1; i <= laskettu; ++i) {
    Etappi e;
    const float lati = l.PisteLati(i), longi = l.PisteLongi(i);
    // A leg laid off from the previous row's fix: its longitude continues from the fix's.
    const sheet::Havainto* jatkuva = l.Havainnot().empty() ? nullptr : l.JatkuvaHavainto(i - 1);
    if (jatkuva) {
      e.liput |= kHavainnosta;
      // Must come before the mark and the position are placed, since both are measured from the
      // leg's start.
      edellinen = Jatka(jatkuva->Longi, edellinen);
    }
    float matka = 0, ts = 0, vs = 0, vm = 0, mps = 0;
    const bool luettu =
        Lue(v, kMatka, i, matka) && Lue(v, kTS, i, ts) && Lue(v, kVS, i, vs) && Lue(v, kVM, i, vm);
    // Read apart from the other cells, so the ground distance counts even on a row whose water
    // figures do not read.
    if (Lue(v, kMPS, i, mps)) pohjalla += mps;
    if (luettu) vedessa += matka;

    // The dead-reckoning mark: the leg step from the leg's start without the current, or
    // the one the last reading worked out from the same inputs.
    bool merkki = false;
    float drLati = 0, drLongi0 = 0;
    if (luettu) {
      // Everything the mark depends on. The current is not among the inputs, so changing it alone
      // does not cause a new calculation.
      const float avain[5] = {l.AlkuLati(i), l.AlkuLongi(i), ts, matka, vs};
      Merkki& m = merkit_[static_cast<std::size_t>(i - 1)];
      // Compares bits, not values: a NaN matches itself and does not force a recalculation at
      // every reading, while 0 and -0 merely cost one more.
      if (m.tila == 0 || std::memcmp(m.avain, avain, sizeof avain) != 0) {
        std::memcpy(m.avain, avain, sizeof avain);
        nav::Etappi s;
        s.PaikkaLati = s.EdellinenLati = avain[0];
        s.PaikkaLongi = avain[1];
        try {
          s.TSRad = nav::Store(nav::Divide(ts, nav::kDegreeDivisor));
          s.Matka = matka;
          s.VSRad = nav::Store(nav::Divide(vs, nav::kDegreeDivisor));
          nav::VesiLasku(s);  // the leg step with no drift
          m.lati = s.PaikkaLati;
          m.longi = s.PaikkaLongi;
          m.tila = 1;
        } catch (const nav::Exception&) {
          // A failure is remembered as well, so the same inputs are not tried again.
          m.tila = 2;
        }
      }
      merkki = m.tila == 1;
      drLati = m.lati;
      drLongi0 = m.longi;
    }
    const double drLongi = Jatka(drLongi0, edellinen);
    // From a start at 179.5, a position at -179.8 becomes 180.2 and the leg stays 0.7° long.
    const double epLongi = Jatka(longi, edellinen);
    e.ep = Projisoi(lati, epLongi);
    if (merkki) {
      e.dr = Projisoi(drLati, drLongi);
      if (vm != 0) e.liput |= kVirta;
      alue_.lisaa(e.dr);
      rajattu_ = rajattu_ || RajanYli(drLati);
    } else {
      // Without a mark the point falls on the position, so dr can be projected without a special
      // case; the flag tells that nothing is to be drawn there.
      e.dr = e.ep;
      e.liput |= kEiMerkki;
    }
    alue_.lisaa(e.ep);
    // RajanYli is false for a NaN, which the projection draws at latitude 0, so values that are
    // not finite are tested separately.
    rajattu_ = rajattu_ || RajanYli(lati) || !std::isfinite(lati);
    // The running limit stands first on purpose: a NaN latitude then loses the comparison and the
    // limit is kept.
    latiMin = std::min<double>(latiMin, lati);
    latiMax = std::max<double>(latiMax, lati);
    longiMin = std::min(longiMin, epLongi);
    longiMax = std::max(longiMax, epLongi);
    edellinen = epLongi;
    etapit_.push_back(e);
  }

  // The fixes of calculated rows, each with the estimate it is compared with; their
  // longitudes continue the route's at their row.
  for (const sheet::Havainto& h : l.Havainnot()) {
    // A fix on a row that has no position has nothing to be drawn against.
    if (h.Rivi < 1 || h.Rivi > laskettu) continue;
    Havaintopiste f;
    f.rivi = h.Rivi;
    f.lati = h.Lati;
    f.longi = h.Longi;
    // Undoes the factor 60 of Projisoi and gives the row's continuous longitude, so the fix lands
    // on the same turn of the globe as its row.
    const double vieressa = etapit_[static_cast<std::size_t>(h.Rivi - 1)].ep.x / 60;
    f.paikka = Projisoi(h.Lati, Jatka(h.Longi, vieressa));
    f.jatka = h.Jatka;
    f.paikkaRivilla = etapit_[static_cast<std::size_t>(h.Rivi - 1)].ep;
    rajattu_ = rajattu_ || RajanYli(h.Lati);
    alue_.lisaa(f.paikka);
    try {
      const sheet::Virtalaskelma v = l.LaskeVirta(h.Rivi, h.Lati, h.Longi);
      if (std::isfinite(v.ArvioLati) && std::isfinite(v.ArvioLongi)) {
        f.arvio = Projisoi(v.ArvioLati, Jatka(v.ArvioLongi, vieressa));
        f.arvioOn = true;
        rajattu_ = rajattu_ || RajanYli(v.ArvioLati);
        alue_.lisaa(f.arvio);
      }
    } catch (const nav::Exception&) {
      // A row that does not read gives no estimate: the fix is drawn without its line.
    }
    // The order of the source list is kept; alku searches this list by halves and needs the rows
    // ascending.
    havainnot_.push_back(f);
  }

  // The overall course line after finishing: finishing enables printing, and every
  // command that changes the route disables it again.
  const int rivi = l.Rivi();
  // The row limit makes sure the end has a calculated position.
  if (v.isEnabled(sheet::Command::Tulostalaskenta1) && rivi >= 0 && rivi <= laskettu) {
    valmis_ = true;
    const float lati1 = l.PisteLati(rivi), longi1 = l.PisteLongi(rivi);
    // Measured from the departure and not from the last leg, so the line takes the shorter way
    // round whatever way the route went.
    loppu_ = Projisoi(lati1, Jatka(longi1, Normaali(longi0)));
    // The figures as the status line shows them, from its own text.
    paaTeksti_ = sheet::PaasuuntaJaMatkaTekstista(v.statusText());
    // Falls back on the calculation's own figures when the status line no longer holds the result.
    if (paaTeksti_.empty()) {
      paaTeksti_ = sheet::PaasuuntaJaMatka(l.Paasuunta(), l.Poikkeama(), l.LatiEro());
    }
  }

  const int n = static_cast<int>(etapit_.size());
  tiedot_.push_back("Etappeja: " + nav::IntTeksti(hyvaksytyt_) +
                    (laskettu < hyvaksytyt_
                         ? " (laskematta " + nav::IntTeksti(hyvaksytyt_ - laskettu) +
                               ": ne piirretään, kun reitti lasketaan)"
                         : ""));
  tiedot_.push_back("Matka vedessä: " + Mailit(vedessa));
  tiedot_.push_back("Matka pohjan yli: " + Mailit(pohjalla));
  const std::string leveys = Lati(latiMin) + " \xE2\x80\x93 " + Lati(latiMax);
  const std::string pituus = Longi(longiMin) + " \xE2\x80\x93 " + Longi(longiMax);
  tiedot_.push_back("Leveys: " + leveys);
  tiedot_.push_back("Pituus: " + pituus);
  if (valmis_) {
    const float lati1 = l.PisteLati(rivi), longi1 = l.PisteLongi(rivi);
    // Compared from the unclamped table positions, so the clamp at 85° affects the picture but not
    // these figures.
    const nav::SuuntaMatka lokso = nav::Loksodromi(lati0, longi0, lati1, longi1);
    const nav::SuuntaMatka iso = nav::Isoympyra(lati0, longi0, lati1, longi1);
    tiedot_.push_back("Keskileveyden menetelmällä (kuten tilarivillä): " + paaTeksti_);
    tiedot_.push_back("Tarkka loksodromi: suunta " + Kurssi(lokso.suunta) + ", matka " +
                      Mailit(lokso.matka));
    // This is the label Piirra hands to the overall course line.
    linjaTeksti_ = "Loksodromi " + Kurssi(lokso.suunta) + " / " + Mailit(lokso.matka);
    tiedot_.push_back("Isoympyrä: alkusuunta " + Kurssi(iso.suunta) + ", matka " +
                      Mailit(iso.matka));
    nav::Extended ds = std::fmod(std::fabs(nav::Extended{l.Paasuunta()} - lokso.suunta), 360);
    // Courses meet at north: 359.9° and 0.2° differ by 359.7 at first, which is folded to 0.3.
    if (ds > 180) ds = 360 - ds;
    const nav::Extended dm =
        std::fabs(nav::PistevaliMatka(l.Poikkeama(), l.LatiEro()) - lokso.matka);
    // Negated so that a NaN in either difference also counts as a deviation.
    poikkeaa_ = !(ds <= 0.1L) || !(dm <= 0.1L);
    if (poikkeaa_) {
      tiedot_.push_back(
          "Huomaa: taulukon pääsuunta ja päämatka on laskettu keskileveyden menetelmällä, ja ne "
          "poikkeavat tarkasta loksodromista yli 0,1 M tai 0,1\xC2\xB0.");
    }
  }
  if (rajattu_) {
    tiedot_.push_back(
        "Napojen läheltä kuva on rajattu leveydelle 85\xC2\xB0: "
        "sitä kauempana olevat paikat piirretään rajalle.");
  }
  kuvaus_ = "Merkatorin kortti: " + nav::IntTeksti(n) +
            (n == 1 ? " laskettu etappi" : " laskettua etappia") + ", leveys " + leveys +
            ", pituus " + pituus + ".";
}

// The point where the leg of row rivi begins. The row must be between 1 and the number of
// calculated legs, since the index is not checked. Leg 4 begins at the fix of row 3 when its flag
// says so, otherwise at the estimated position of row 3.
Piste Reitti::alku(int rivi) const {
  if (!(etapit_[static_cast<std::size_t>(rivi - 1)].liput & kHavainnosta)) return piste(rivi - 1);
  const auto h = std::lower_bound(havainnot_.begin(), havainnot_.end(), rivi - 1,
                                  [](const Havaintopiste& a, int r) { return a.rivi < r; });
  // A flagged leg whose fix is not in the list falls back on the estimated position.
  return h != havainnot_.end() && h->rivi == rivi - 1 ? h->paikka : piste(rivi - 1);
}

// The nearest row within sade pixels of px, the departure being row 0, or -1. The limit shrinks
// with each hit, so one pass is enough.
int Reitti::osuma(const Kehys& k, Piste px, double sade) const {
  if (!lahtoOn_) return -1;
  int paras = -1;
  double paras2 = sade * sade;
  const int n = static_cast<int>(etapit_.size());
  for (int r = 0; r <= n; ++r) {
    const Piste p = k.kuvaan(piste(r));
    const double dx = p.x - px.x, dy = p.y - px.y;
    const double d2 = dx * dx + dy * dy;
    if (d2 <= paras2) {  // a later row at the same place wins: the route's end is on top
      paras2 = d2;
      paras = r;
    }
  }
  return paras;
}

// Returns an index into the fixes, not a row number. etaisyys2 gets the squared distance of the
// hit, or the squared radius when there is none.
int Reitti::havaintoOsuma(const Kehys& k, Piste px, double sade, double& etaisyys2) const {
  int paras = -1;
  etaisyys2 = sade * sade;
  for (std::size_t i = 0; i < havainnot_.size(); ++i) {
    const Piste p = k.kuvaan(havainnot_[i].paikka);
    const double dx = p.x - px.x, dy = p.y - px.y;
    const double d2 = dx * dx + dy * dy;
    if (d2 <= etaisyys2) {
      etaisyys2 = d2;
      paras = static_cast<int>(i);
    }
  }
  return paras;
}

}  // namespace plot
