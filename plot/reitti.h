// The route as the plot draws it, read from the calculation sheet: the departure, every
// calculated leg's estimated position exactly as the table holds it, the dead-reckoning
// mark worked out with the navigation library's own leg step, and the figures of the
// information panel.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "plot/merkatori.h"

namespace sheet {
class Laskenta;
}

namespace plot {

// One calculated leg on the sheet (row number = index + 1). Its start is the previous
// leg's estimated position, or the departure; or the previous row's fix when the reckoning
// continues from it (kHavainnosta).
struct Etappi {
  Piste ep;  // the estimated position: the table's position, the leg's end
  Piste dr;  // the dead-reckoning mark: the water track's end, before the current
  std::uint8_t liput = 0;
  // A leg's fix is not kept here but in Reitti::havainnot(): few legs have one.
};

// A fix the sheet keeps for a calculated row, as the plot draws it: the observed position
// and the estimated position it is compared with (Laskenta::LaskeVirta, as the fix window
// shows it). The line from the estimate to the fix is the current found over the time run.
struct Havaintopiste {
  Piste paikka;               // the fix, projected
  Piste arvio;                // the estimated position for the same row, projected
  float lati = 0, longi = 0;  // the fix as the sheet keeps it, for the tooltip
  int rivi = 0;               // the leg-table row
  bool arvioOn = false;       // the estimate could be worked out: the line is drawn
  // The reckoning continues from the fix: the next leg starts at it, and a thin line joins
  // the table's position of the row to it.
  bool jatka = false;
  Piste paikkaRivilla;  // the table's position of the row, projected (with jatka)
};

enum Lippu : std::uint8_t {
  kVirta = 1,       // the leg has a current: a vector from the mark to the position
  kEiMerkki = 2,    // the leg step could not be worked out for the mark: no water track
  kHavainnosta = 4  // the leg starts at the previous row's fix (Reitti::alku)
};

class Reitti {
 public:
  // Reads everything again from the sheet and its table.
  void lue(const sheet::Laskenta& laskenta);

  bool lahtoOn() const { return lahtoOn_; }  // a departure has been accepted
  Piste lahto() const { return lahto_; }
  const std::vector<Etappi>& etapit() const { return etapit_; }
  // The fixes of calculated rows, by row.
  const std::vector<Havaintopiste>& havainnot() const { return havainnot_; }
  // The point of row `rivi` (0 the departure); rivi within 0..etapit().size().
  Piste piste(int rivi) const { return rivi == 0 ? lahto_ : etapit_[rivi - 1].ep; }
  // Where leg row `rivi` (1..etapit().size()) starts: the previous row's point, or its fix
  // when the reckoning continues from it.
  Piste alku(int rivi) const;
  int hyvaksytyt() const { return hyvaksytyt_; }  // leg rows of the table
  int laskematta() const { return hyvaksytyt_ - static_cast<int>(etapit_.size()); }
  // Every point drawn (departure, positions and marks).
  const Alue& alue() const { return alue_; }
  // A position lies beyond the projection's limit and is drawn on it.
  bool rajattu() const { return rajattu_; }

  // After finishing: the overall course line, from the departure to the last position the
  // shorter way, and its label as the status line writes the figures.
  bool valmis() const { return valmis_; }
  Piste loppu() const { return loppu_; }
  const std::string& paaTeksti() const { return paaTeksti_; }
  // The line drawn is a rhumb line: its label gives the exact rhumb line's figures.
  const std::string& linjaTeksti() const { return linjaTeksti_; }

  // The information panel's lines, and the plot's accessible description.
  const std::vector<std::string>& tiedot() const { return tiedot_; }
  const std::string& kuvaus() const { return kuvaus_; }
  // After finishing: the table's figures differ from the exact rhumb line by more than
  // 0.1 M or 0.1°.
  bool poikkeaa() const { return poikkeaa_; }

  // The row whose point (departure or position) lies nearest the pixel `px` within
  // `sade` pixels, or -1.
  int osuma(const class Kehys& k, Piste px, double sade = 8) const;
  // The fix (an index of havainnot()) whose symbol lies nearest the pixel `px` within
  // `sade` pixels, or -1; `etaisyys2` gets its squared distance in pixels.
  int havaintoOsuma(const class Kehys& k, Piste px, double sade, double& etaisyys2) const;

  // Bytes the route's storage takes.
  std::size_t tavut() const {
    return sizeof(*this) + etapit_.capacity() * sizeof(Etappi) +
           merkit_.capacity() * sizeof(Merkki) + havainnot_.capacity() * sizeof(Havaintopiste);
  }

 private:
  bool lahtoOn_ = false, rajattu_ = false, valmis_ = false, poikkeaa_ = false;
  Piste lahto_{}, loppu_{};
  int hyvaksytyt_ = 0;
  std::vector<Etappi> etapit_;
  // The dead-reckoning mark of each calculated row as the last reading worked it out, with
  // the leg step's inputs it came from. A calculation writes every row again, but only the
  // legs whose start or figures changed need the leg step again: the rest are taken from
  // here when their inputs are the same to the bit.
  struct Merkki {
    float avain[5];  // start latitude, start longitude, TS, matka, VS
    float lati, longi;
    std::uint8_t tila;  // 0 nothing kept, 1 the mark, 2 the leg step failed
  };
  std::vector<Merkki> merkit_;
  std::vector<Havaintopiste> havainnot_;
  Alue alue_;
  std::string paaTeksti_, linjaTeksti_, kuvaus_;
  std::vector<std::string> tiedot_;
};

}  // namespace plot
