// Legs formed as the ship sails: the running leg accumulated from the instruments' heading
// and log, closed on an alteration of course, at the hourly interval, on the navigator's
// command, before a field would overflow, when a fix is taken and when the data has been
// gone too long; each closed leg given as the field texts a navigator would type, for
// sheet::Komentaja::AjaEtappi. The data watch (stale data, suspect sensors) is pure logic
// of its own. Standard C++ only; no clock inside: every call is given the receive time.
//
// Time: seconds as a double on the receive clock (any origin; it must not run backwards,
// a time earlier than the last one is taken as the last one). Angles in degrees, headings
// in [0, 360), deviation, variation and leeway east (starboard) positive; distances in
// nautical miles, speeds in knots.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "instrumentit/nmea.h"
#include "sheet/view.h"

namespace instrumentit {

// ---------------------------------------------------------------------------------------
// The data watch

struct Valvontarajat {
  double suuntaVanhenee = 10;   // no valid heading for this long: stale (s)
  double nopeusVanhenee = 10;   // no speed or log for this long: stale (s)
  double dataVanhenee = 5;      // no sentence at all for this long: stale (s)
  double lokiNollaAika = 60;    // a log reading 0 this long …
  double lokiNollaKaanto = 30;  // … while the heading swings through this much: suspect
  double jaatynytAika = 600;    // a heading the same to the tenth this long: suspect (s)
};

// The state of the data at one moment. "Stale" is what the live panel shows at once.
struct Datatila {
  bool eiSuuntaa = true;           // no valid heading within suuntaVanhenee
  bool eiNopeutta = true;          // no speed or log within nopeusVanhenee
  bool eiDataa = true;             // no sentence within dataVanhenee
  bool lokiEpailyttava = false;    // the log read 0 while the heading swung
  bool suuntaEpailyttava = false;  // the heading has not moved by a tenth of a degree
  bool Vanha() const { return eiSuuntaa || eiNopeutta || eiDataa; }
  bool operator==(const Datatila&) const = default;
};

// Keeps the times of the last data and the evidence for a suspect sensor. Pure logic: fed
// what arrived and when, asked the state at a time.
class Valvonta {
 public:
  explicit Valvonta(Valvontarajat rajat = {}) : rajat_(rajat) {}

  // A well-formed sentence arrived at t (the former counts no dropped line as data).
  void Data(double t);
  // A valid true heading at t (degrees).
  void Suunta(double t, double suunta);
  // A speed through the water (knots) at t: a speed under 0,05 kn reads as 0 for the log's
  // check. A log distance (M) at t: the log is alive; its reading is not judged.
  void Nopeus(double t, double solmut);
  void Loki(double t, double maili);

  Datatila Tila(double t) const;
  // Since when the data has been stale without a break (the first moment heading, speed or
  // any data was missing), or nullopt while it is fresh.
  std::optional<double> VanhaAlkaen(double t) const;

 private:
  Valvontarajat rajat_;
  std::optional<double> data_, suunta_, nopeus_;
  // The log at 0: since when, and how far the heading has swung since then.
  std::optional<double> nollaAlkaen_;
  double kaantoNollalla_ = 0;
  std::optional<double> edellinenSuunta_;
  // The heading to the tenth and since when it has read so.
  long long jaatynyt_ = -1;
  double jaatynytAlkaen_ = 0;
};

// ---------------------------------------------------------------------------------------
// The speed through the water a log's distance implies

// For the live panel when the log gives only its distance (VLW) and no speed: the readings
// as they arrive, and the speed they imply. It forms no leg and moves none.
//
// The moments the reading advanced (its steps, 0,01 M on most logs) are what it is measured
// by: the steps from the last one before the last `kLokinopeusIkkuna` seconds (60 s) up to
// the last step, the time fitted to the distance by least squares, so that the log's
// resolution does not make it jump (a step is seen late by up to the time between two
// readings; over the window's steps that counts for its share only). It needs two steps at
// least `kLokinopeusVahimmaisvali` (20 s) apart. When the reading stops advancing for longer
// than two steps took, the speed is at most two steps over that time and falls so as the
// ship stops; after the window, or two steps' time when longer, without a step it is 0 (a
// log that never advances reads 0 after the window).
// A reading that went back (a reset), jumped further than 99 kn would take it (with 0,5 M
// to spare), came after a gap longer than `vanhenee` (the watch's 10 s), switched between
// the total and the trip distance, or is not finite starts the measurement afresh: no speed
// until two steps again. Never negative, NaN or infinite; over 99 kn is none.
inline constexpr double kLokinopeusIkkuna = 60;          // s
inline constexpr double kLokinopeusVahimmaisvali = 20;   // s

class Lokinopeus {
 public:
  explicit Lokinopeus(double vanhenee = 10) : vanhenee_(vanhenee) {}

  // The log's reading (M) received at t; `total` for VLW's total distance, else the trip.
  void Lukema(double t, double maili, bool total);
  // The speed (knots) at t, or nullopt: too few steps yet, or the log silent longer than
  // `vanhenee`.
  std::optional<double> Nopeus(double t) const;

 private:
  struct Askel {
    double t, maili;
  };
  double vanhenee_;
  std::optional<double> lukema_;  // the last reading
  double aika_ = 0;               // its time
  bool total_ = true;
  double alkaen_ = 0;             // since when the reading has read so
  std::deque<Askel> askeleet_;    // the steps of the window before the last one
};

// ---------------------------------------------------------------------------------------
// The leg former

// Why a leg was closed.
enum class Paattymissyy : std::uint8_t {
  kKaanto,    // an alteration of course: the heading away from the leg's mean long enough
  kVali,      // the set interval (the hourly DR)
  kKomento,   // the navigator's command ("Päätä etappi")
  kYlivuoto,  // the next step would not fit the time or distance field
  kHavainto,  // a fix was taken
  kKatko,     // the data was stale longer than the navigator allows
};
// In Finnish, as the status text names it: "suunnanmuutos", "määräaika", …
const char* SyyTeksti(Paattymissyy s);

struct Muodostusasetukset {
  double kaantoKulma = 10;  // an alteration: away from the mean by more than this (°) …
  double kaantoAika = 60;   // … for this long (s)
  double vali = 3600;       // a leg is closed at this length (s)
  double pitoaika = 60;     // stale data held at most this long, then the leg closed (s)
  Valvontarajat valvonta;
};

// The navigator's own values, as last set (in the instruments dialog, or by "Käytä virtaa"
// from a fix): deviation and variation when the heading sensor does not give them, leeway
// and the current. Whole degrees, the current's rate in tenths of a knot.
struct Kasiarvot {
  int eksyma = 0;        // -99 … 99
  int eranto = 0;        // -99 … 99
  int sorto = 0;         // -45 … 45
  int virranSuunta = 0;  // 0 … 360
  int virranNopeus = 0;  // tenths of a knot, 0 … 99
};

// A closed leg.
struct Muodostettu {
  Paattymissyy syy;
  double alku = 0, loppu = 0;  // receive clock (s)
  double aika = 0;        // measured time (s): loppu - alku, less a gap a too short leg ran across
  double matka = 0;       // measured distance through the water (M)
  double tosisuunta = 0;  // the distance-weighted mean true heading (°)
  double katko = 0;       // for kKatko: how long the data had been stale at closing (s)
  // The texts for Komentaja::AjaEtappi, in tab order: time "hhmm", distance "99,9",
  // compass course "999", deviation, variation and leeway "#99" (left-aligned, blanks after),
  // set "999" and rate "9,9" of the current. The time and distance carry the rounding of the
  // legs before, so that their sums equal what was measured.
  std::vector<std::pair<sheet::Field, std::string>> kentat;
};

class Etapinmuodostaja {
 public:
  explicit Etapinmuodostaja(Muodostusasetukset asetukset = {})
      : as_(asetukset),
        valvonta_(asetukset.valvonta),
        lokinopeus_(asetukset.valvonta.nopeusVanhenee) {}

  // Values outside the ranges above are taken as the nearest within them.
  void AsetaKasiarvot(const Kasiarvot& k);
  const Kasiarvot& kasiarvot() const { return kasi_; }
  // The closing settings from the next call on; the running leg is kept (one already longer
  // than a shorter interval closes at the next time given). The data watch keeps the limits
  // it was made with (`valvonta` is not taken).
  void AsetaAsetukset(const Muodostusasetukset& a) {
    const Valvontarajat rajat = as_.valvonta;
    as_ = a;
    as_.valvonta = rajat;
  }
  const Muodostusasetukset& asetukset() const { return as_; }

  // A line's outcome and its sentence, received at t. A leg closed by what the time brought
  // is appended to `valmiit`. A speed through the water over 99 kn, a log reading that went
  // back or jumped further than 99 kn would take it, and a heading whose deviation or
  // variation the fields cannot hold (over 99°) are not used.
  void Lue(double t, Outcome tulos, const Sentence& s, std::vector<Muodostettu>& valmiit);
  // Time passes without data (the source is silent): stale data, the interval.
  void Aika(double t, std::vector<Muodostettu>& valmiit);
  // The navigator's command, or a fix taken (kHavainto): the running leg closed at t,
  // appended to `valmiit` after any leg the time up to t closed. False when the leg is too
  // short to enter (under a minute or under 0,1 M with the carry): it runs on.
  bool Paata(double t, Paattymissyy syy, std::vector<Muodostettu>& valmiit);

  // The running leg as the live panel shows it.
  struct Kulku {
    double alku = 0;                   // receive clock (s); nothing yet when no data has come
    double aika = 0;                   // s
    double matka = 0;                  // M
    std::optional<double> tosisuunta;  // the leg's mean true heading
    std::optional<double> suunta;      // the last true heading
    // The speed through the water: the speed sentence's (VHW, VBW) while it is fresh, else
    // the one the log's distance implies (`Lokinopeus`), else the last speed sentence's.
    std::optional<double> nopeus;
    bool nopeusLokista = false;        // `nopeus` is the log's
    bool kaantymassa = false;          // the heading is away from the mean (an alteration pending)
    // The leg was closed for stale data and the data has not come back: since when it has
    // been stale (the status text states the gap).
    std::optional<double> katkoAlkaen;
  };
  Kulku Kaynnissa() const;
  Datatila Tila(double t) const { return valvonta_.Tila(t); }

 private:
  // Distance, time and the heading's vector summed over a stretch.
  struct Summa {
    double aika = 0, matka = 0, x = 0, y = 0;  // x east, y north, weighted by distance
    void Lisaa(double dt, double dm, double suunta);
    void Lisaa(const Summa& o);
    std::optional<double> Keskiarvo() const;
  };

  // Time up to t with the values held; closes what the time closes.
  void Eteenpain(double t, std::vector<Muodostettu>& valmiit);
  // A stretch from a, dt long, dm run on heading h, into the leg (split at the interval).
  void Kasvata(double a, double dt, double dm, double h, std::vector<Muodostettu>& valmiit);
  void Lisaa(double a, double dt, double dm, double h, std::vector<Muodostettu>& valmiit);
  // Closes the running leg at `loppu`: the turn's stretch too unless `kaannosErikseen`.
  void SuljeEtappi(double loppu, Paattymissyy syy, bool kaannosErikseen,
                   std::vector<Muodostettu>& valmiit);
  std::optional<Muodostettu> Sulje(const Summa& summa, double alku, double loppu, Paattymissyy syy);
  void Suunta(double t, const Sentence& s);
  // The heading source in use at t: the preferred fresh one, else the latest; -1 for none.
  int Lahde(double t) const;
  // Whether the leg may run at t: heading, speed and data fresh, or stale within the hold.
  void Jatka(double t);

  Muodostusasetukset as_;
  Kasiarvot kasi_;
  Valvonta valvonta_;

  std::optional<double> nyt_;  // the last time given
  // The running leg, and while the heading is away from its mean, what came after the turn
  // began (the leg ends where the turn began when the turn holds).
  Summa etappi_, kaannos_;
  double alku_ = 0, kaannosAlku_ = 0;
  bool kaantymassa_ = false;
  std::optional<double> kiinteaKeski_;  // the leg's mean when the turn began
  // After an alteration, what the next turn is measured from: the heading settled on.
  std::optional<double> vertailu_;
  // Waiting for fresh data: at the start, and after a leg closed for stale data (since when
  // the data has been stale).
  bool katkolla_ = true;
  std::optional<double> katkoAlkaen_;

  // The heading sources, the true heading each gives, and when. A true heading is
  // preferred, then the compass heading, then the magnetic one.
  struct Suuntatieto {
    std::optional<double> tosi;
    double aika = 0;
    int eksyma = 0, eranto = 0;  // whole degrees the compass/magnetic heading was corrected by
  };
  static constexpr int kTosi = 0, kKompassi = 1, kMagneettinen = 2;
  Suuntatieto lahteet_[3];

  std::optional<double> nopeus_;  // knots, the last speed through the water (astern as 0)
  double nopeusAika_ = 0;         // when it came
  Lokinopeus lokinopeus_;         // for the panel only: no leg takes it
  std::optional<double> loki_;    // the log's last reading (M)
  double lokiAika_ = 0;
  bool lokiTotal_ = true;  // which of VLW's distances the log gives

  // The rounding carried: everything measured, and everything entered, since the start.
  double mitattuAika_ = 0, mitattuMatka_ = 0;
  long long annetutMinuutit_ = 0, annetutKymmenykset_ = 0;
};

}  // namespace instrumentit
