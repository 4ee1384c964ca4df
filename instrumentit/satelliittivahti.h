// The satellite watch: every satellite position read is checked against the dead
// reckoning of the ship's own heading and log, and what does not fit is raised as an alarm
// with a plain Finnish text. The satellite position never moves the dead reckoning by
// itself; only a fix (`Havainto`) does. Standard C++ only.
//
// Units and conventions:
// - times in seconds of the receive clock (the machine's clock live, a replay's own clock
//   in a replay: the watch never reads a clock, so a replay at any speed raises exactly the
//   alarms it raised live); a receive time that goes backwards starts the estimates afresh
//   (the alarms stay as they are);
// - positions in decimal degrees, north and east positive, latitudes [-90, 90], longitudes
//   [-180, 180]; speeds in knots, distances in nautical miles, directions in degrees
//   [0, 360) clockwise from true north, the current's direction the way it flows (set);
// - the arithmetic is done on the sphere (positions as vectors from the earth's centre,
//   one minute of arc one mile), so across the 180° meridian and at the poles it stays
//   right: directions at a pole are taken against the meridian of the longitude given;
// - a value that is not finite, a position out of range, a time of day out of [0, 86400)
//   is not used; nothing the watch gives out is NaN.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "instrumentit/nmea.h"

namespace instrumentit {

enum class Halytyslaji : std::uint8_t {
  kHyppy,         // the satellite position moved farther between two reports than the ship could
  kRaahaus,       // the implied current above the navigator's maximum, sustained
  kHidasRaahaus,  // the distance from the DR grows beyond its uncertainty while the implied current
                  // stays small
  kVirheellinen,  // the position marked invalid (RMC V, GGA quality 0, mode N/E, GNS V, GLL V)
  kEiPaikkaa,     // no satellite position for 10 s
  kAikahyppy,     // the satellite time jumps against the receive clock
};
inline constexpr int kHalytyslajeja = 6;
// A plain Finnish text for the alarm, as the window shows and announces it.
const char* HalytysTeksti(Halytyslaji laji);

// Sustain and clear times of one alarm (s): its condition must hold `paalle` seconds
// before it is raised, and be gone `pois` seconds before it is cleared.
struct Viive {
  double paalle = 0;
  double pois = 0;
};

// The navigator's settings. Units: knots, seconds, nautical miles, degrees. Values out of
// their ranges are brought into them (AsetaAsetukset).
struct Vahtiasetukset {
  double maksimivirta = 2.0;  // the navigator's maximum current (kn), 0.1 .. 20
  // The dead reckoning's uncertainty: the heading's σ (°), the log's error (fraction of
  // the distance through the water), the satellite position's σ (M).
  double suuntaSigma = 1.0;
  double lokivirhe = 0.03;
  double paikkaSigma = 0.003;
  // Jump: farther between two reports than (speed through the water + maksimivirta +
  // hyppyNopeusvara) × interval + hyppyMatkavara.
  double hyppyNopeusvara = 1.0;  // kn
  double hyppyMatkavara = 0.03;  // M
  double maksiminopeus = 30.0;   // kn: the ship's top speed, when there is no log
  // The window (s, 30 .. 120) over which the implied current is estimated.
  double ikkuna = 60.0;
  // Slow drag: the current over the last `hidasIkkuna` seconds against the current learned
  // over the `oppimisIkkuna` seconds before them; a real current is taken to change by at
  // most `virranMuutos` knots an hour.
  double hidasIkkuna = 300.0;    // s, 60 .. 1800
  double oppimisIkkuna = 600.0;  // s, 60 .. 3600
  double virranMuutos = 0.7;     // kn/h
  // No position: longer than this (s) without a valid satellite position.
  double eiPaikkaaRaja = 10.0;
  // Time jump: the satellite time off the receive clock by more than this (s) against the
  // difference established before.
  double aikahyppyRaja = 3.0;
  // Sustain and clear times per alarm, indexed by Halytyslaji.
  Viive viiveet[kHalytyslajeja] = {
      {0, 60},    // kHyppy
      {10, 30},   // kRaahaus
      {60, 120},  // kHidasRaahaus
      {2, 5},     // kVirheellinen
      {0, 3},     // kEiPaikkaa
      {0, 10},    // kAikahyppy
  };
};

struct Halytystapahtuma {  // an alarm raised or cleared at `aika` (receive clock, s)
  double aika;
  Halytyslaji laji;
  bool paalle;         // true raised, false cleared
  std::string teksti;  // the Finnish text with its figures, e.g. "… 0,6 M …"
};

class Satelliittivahti {
 public:
  explicit Satelliittivahti(Vahtiasetukset a = {});
  // Every line read (NMEA or Signal K, the same Sentence), at receive time t. Positions
  // (valid or invalid sentences: `tulos` kNoData for an RMC V etc.; `s.type` tells which,
  // `s.position_invalid` that its own fields said so), the true heading (HDT, THS, VHW, or
  // HDG with both its deviation and variation), the speeds through the water and over the
  // ground, the satellite time (RMC, GGA, GNS, GLL, ZDA). A heading or speed older than
  // 10 s is not used. Raised and cleared alarms are appended to `tapahtumat`.
  void Lue(double t, Outcome tulos, const Sentence& s, std::vector<Halytystapahtuma>& tapahtumat);
  // Time passing without data (a 1-s timer; a replay's own clock in a replay).
  void Aika(double t, std::vector<Halytystapahtuma>& tapahtumat);
  // The dead reckoning's reference: a fix taken (or the satellite position taken as a fix)
  // at t, degrees north/east positive: the DR since then starts here.
  void Havainto(double t, double lati, double longi);
  // The navigator's acknowledgement ("Kuittaa"): the active alarms acknowledged (they stay
  // listed while active, no longer sounding/blinking).
  void Kuittaa();
  void AsetaAsetukset(const Vahtiasetukset& a);
  const Vahtiasetukset& asetukset() const { return a_; }
  struct Tila {
    bool aktiivinen[kHalytyslajeja] = {};
    bool kuitattu[kHalytyslajeja] = {};
    std::optional<double> lati, longi;  // the latest valid satellite position (degrees)
    std::optional<double> paikanAika;   // its receive time
    // The implied current (set °, rate kn) over the latest window; with speeds only, the
    // rate alone: |speed over the ground - speed through the water|, the least the current
    // can be. Empty when the window's data is older than the window or too thin.
    std::optional<double> virranSuunta, virranNopeus;
    // The distance from the latest satellite position to the DR since the reference, and
    // the DR's uncertainty (M): the log's error and the heading's σ on the distance run,
    // maksimivirta × the time run, 4σ of a position. Empty while the DR is lost (the
    // heading or log missing longer than 10 s since the reference) until the next fix.
    std::optional<double> ero, epavarmuus;
    bool vainNopeudet = false;  // no fresh heading or log: speeds compared only
  };
  Tila tila(double t) const;

 private:
  struct Vektori {
    double x = 0, y = 0, z = 0;
  };
  // One valid satellite position: its receive time, the point (M from the earth's centre),
  // the water track integrated up to then (M), whether the heading was known, the speeds
  // through the water and over the ground the instruments gave (kn, negative when unknown).
  struct Nayte {
    double t;
    Vektori p, w;
    bool suunta;
    double vauhti, maavauhti;
  };
  // A least-squares fit over a window: the ground and water velocities (kn), the spread of
  // its times (s²), samples, whether every sample had a heading, the mean speed through the
  // water (negative when unknown), the span covered (s).
  struct Sovitus {
    Vektori maa, vesi;
    double sxx = 0;
    int n = 0;
    bool suunta = true;
    double vauhti = -1, maavauhti = -1;
    double kattaa = 0;
  };
  struct Halytys {
    bool aktiivinen = false, kuitattu = false;
    bool ehto = false;  // the condition holds
    double muutos = 0;  // since when it has held, or been gone
  };

  void Ehto(Halytyslaji l, bool ehto, double t, std::vector<Halytystapahtuma>& tapahtumat);
  void Ajasta(double t, std::vector<Halytystapahtuma>& tapahtumat);
  void Kulje(double t);
  void Paikka(double t, double lati, double longi, std::vector<Halytystapahtuma>& tapahtumat);
  void Virta(double t, std::vector<Halytystapahtuma>& tapahtumat);
  void HidasVirta(double t);
  void Satelliittiaika(double t, const Sentence& s, std::vector<Halytystapahtuma>& tapahtumat);
  bool Sovita(double t0, double t1, Sovitus& s) const;
  std::optional<Vektori> Vesinopeus(double t) const;
  void Alusta(double t);

  Vahtiasetukset a_;
  Halytys h_[kHalytyslajeja];
  std::string teksti_[kHalytyslajeja];  // the figures of the latest raised condition

  std::optional<double> viimeT_;  // the latest receive time seen
  // The latest true heading (°) and speed through the water (kn), and when.
  std::optional<double> suunta_, vauhti_, maavauhti_;
  double suuntaT_ = 0, vauhtiT_ = 0, maavauhtiT_ = 0;
  Vektori vesimatka_;                 // the water track integrated (M)
  std::optional<double> vesimatkaT_;  // up to this time
  std::deque<Nayte> naytteet_;        // the valid positions over the longest window
  // The latest valid position: the point (M), degrees, time.
  std::optional<Vektori> paikka_;
  double paikkaLati_ = 0, paikkaLongi_ = 0, paikkaT_ = 0;
  std::optional<double> vastaanotinT_;  // the first position sentence (valid or not) read
  double hidasT_ = -1e300;              // the latest slow drag check
  // The implied current (kn, east and north) and when; the speeds-only difference (kn).
  std::optional<double> virtaIta_, virtaPohjoinen_, nopeusero_;
  double virtaT_ = 0;
  bool vainNopeudet_ = false;
  // The slow drag's latest figures (M).
  std::optional<double> hidasEro_, hidasRaja_;
  // The dead reckoning since the reference: the point now (M), when it started, the
  // distance run through the water; lost when the heading or log was missing.
  std::optional<Vektori> dr_;
  double drAlkuT_ = 0, drMatka_ = 0;
  bool drKadonnut_ = false;
  // The DR's reference came before any water track: it waits there until the track comes.
  bool drOdottaa_ = false;
  // The satellite time's difference from the receive clock (s): the time of day's, and
  // the date's with the time of day; a new difference held and since when.
  std::optional<double> aikaero_, paivaero_, uusiAikaero_;
  double uusiAikaeroT_ = 0;
};

}  // namespace instrumentit
