#include "instrumentit/nayttotahti.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace instrumentit {
namespace {

// What reaches the panel: a sentence (data) or the once-a-second timer, at t.
struct Tapahtuma {
  double t;
  bool tieto;
  bool purskeenEnsimmainen = false;  // the first sentence of the second's burst
};

struct Tulos {
  std::vector<double> paivitykset;
  double lyhinVali = 1e9, pisinVali = 0;   // between two updates (s)
  double ensimmaisenViive = 0;             // the longest wait of a burst's first sentence
  double kaikkienViive = 0;                // the longest wait of any sentence
};

// Runs the events through the rule as the panel does (an update due is made when its time
// comes, late by the timer's `myohassa`, before the next event), measuring after the first
// `alku` seconds.
Tulos Aja(const std::vector<Tapahtuma>& tapahtumat, double alku, double myohassa) {
  Nayttotahti tahti;
  Tulos r;
  tahti.Naytetty(0);
  r.paivitykset.push_back(0);
  std::vector<Tapahtuma> odottavat;  // sentences not shown yet
  const auto paivita = [&](double t) {
    tahti.Naytetty(t);
    if (t >= alku) {
      const double vali = t - r.paivitykset.back();
      r.lyhinVali = std::min(r.lyhinVali, vali);
      r.pisinVali = std::max(r.pisinVali, vali);
    }
    r.paivitykset.push_back(t);
    for (const Tapahtuma& o : odottavat) {
      if (o.t < alku) continue;
      r.kaikkienViive = std::max(r.kaikkienViive, t - o.t);
      if (o.purskeenEnsimmainen) r.ensimmaisenViive = std::max(r.ensimmaisenViive, t - o.t);
    }
    odottavat.clear();
  };
  for (const Tapahtuma& e : tapahtumat) {
    while (tahti.Odottaa() && *tahti.Odottaa() + myohassa <= e.t)
      paivita(*tahti.Odottaa() + myohassa);
    if (e.tieto) {
      odottavat.push_back(e);
      // Due now, or already (the timer about to fire): made now.
      if (tahti.Tieto(e.t) <= e.t) paivita(e.t);
    } else if (const auto milloin = tahti.Aika(e.t)) {
      if (*milloin <= e.t) paivita(e.t);
    }
  }
  return r;
}

// `n` sentences a burst, `vali` s between them, once every `jakso` s from `alku` with the
// arrival's jitter (a fixed pattern of ±`heilunta`); the timer once a second (coarse: 4 %
// early or late in turn) at `vaihe` into each second; for `kesto` s.
std::vector<Tapahtuma> Virta(int n, double vali, double jakso, double heilunta, double vaihe,
                             double kesto, double loppu) {
  std::vector<Tapahtuma> v;
  const double kuvio[] = {0, 1, -1, 0.5, -0.5, 1, 1, -1};
  int k = 0;
  for (double a = 0.37; a < loppu; a += jakso, ++k)
    for (int i = 0; i < n; ++i)
      v.push_back({a + heilunta * kuvio[k % 8] + i * vali, true, i == 0});
  for (int s = 0; s < kesto; ++s)
    v.push_back({s + vaihe + (s % 2 ? 0.04 : -0.04), false});
  std::sort(v.begin(), v.end(), [](const Tapahtuma& a, const Tapahtuma& b) { return a.t < b.t; });
  return v;
}

// At the instruments' usual rates the panel is updated at most once a second and still
// shows each second's first sentence at once or within the gathering time of 25 ms (with
// the arrival's jitter), every sentence by the next update; with no data the timer updates
// it about once a second.
TEST(Nayttotahti, OnceASecondYetAtOnce) {
  const struct {
    const char* mika;
    std::vector<Tapahtuma> tapahtumat;
    double ensimmaisenViive;  // at most (s)
    double kaikkienViive;     // at most (s)
    double pisinVali;         // at most, between updates (s)
  } tapaukset[] = {
      {"one datagram a second, the timer at 0.30", Virta(1, 0, 1, 0.003, 0.30, 120, 120), 0.032,
       0.032, 1.04},
      {"the timer just after the data", Virta(1, 0, 1, 0.003, 0.38, 120, 120), 0.032, 0.032, 1.04},
      {"the timer just before the data", Virta(1, 0, 1, 0.003, 0.36, 120, 120), 0.032, 0.032, 1.04},
      {"a burst of six a second", Virta(6, 0.002, 1, 0.003, 0.5, 120, 120), 0.032, 0.032, 1.04},
      {"a burst spread over half a second (4800 baud)", Virta(6, 0.08, 1, 0.003, 0.5, 120, 120),
       0.032, 1.04, 1.04},
      {"a sender slow by 1 %", Virta(6, 0.002, 1.01, 0.003, 0.5, 120, 120), 0.032, 0.032, 1.06},
      {"ten a second", Virta(1, 0, 0.1, 0, 0.5, 120, 120), 1.03, 1.03, 1.03},
      {"the data stops after a minute", Virta(1, 0, 1, 0, 0.5, 120, 60), 0.026, 0.026, 2.05},
      {"no data", Virta(0, 0, 1, 0, 0.5, 120, 0), 0, 0, 2.05},
  };
  for (const auto& c : tapaukset) {
    SCOPED_TRACE(c.mika);
    // On time, and with the timer 2 ms late every time (which must not add up).
    for (const double myohassa : {0.0, 0.002}) {
      SCOPED_TRACE(myohassa);
      const Tulos r = Aja(c.tapahtumat, 5, myohassa);
      EXPECT_GE(r.lyhinVali, 1.0 - myohassa - 1e-9);  // counted from when due
      EXPECT_LE(r.ensimmaisenViive, c.ensimmaisenViive + myohassa);
      EXPECT_LE(r.kaikkienViive, c.kaikkienViive + myohassa);
      EXPECT_LE(r.pisinVali, c.pisinVali + myohassa);
      EXPECT_GE(r.paivitykset.size(), 58u);  // about once a second or more for 2 minutes
    }
  }
}

}  // namespace
}  // namespace instrumentit
