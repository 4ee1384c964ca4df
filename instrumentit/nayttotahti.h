// When the live panel shows what the instruments send: at most once a second, and yet a
// sentence on the screen at once after its arrival at the instruments' usual rates (a
// burst of sentences once a second, or faster). Pure logic on times the caller gives
// (seconds of a monotonic clock, any origin, never going back); the window runs the timer.
//
// - Data arriving when the panel has not been updated for a second and `keruu` is shown at
//   once.
// - A burst (data less than half a second apart) begun sooner, in the second half of the
//   second after the last update (the next second's burst), is shown a second after the
//   last update and at least `keruu` after the burst began, so that it is shown whole; the
//   updates thus follow the bursts' own beat, each second's first sentence shown within
//   `keruu` of its arrival (and the arrival's jitter), a sender slower than once a second
//   too.
// - A burst begun in the first half (the rest of a burst whose first sentence was shown at
//   once, or a burst out of step with the updates) waits a second and `keruu` from its
//   beginning, for the next burst to join it: that burst then finds the panel free to be
//   updated at once, and the updates are in its step from there.
// - A sender faster than once a second slips ahead by its lead each second: no rule of at
//   most one update a second can show every sentence of it at once.
// - Time passing without data (the once-a-second timer, a leg closed by the command) is
//   shown a second after the last update at the soonest; while data keeps coming (some in
//   the last second) its next update shows it anyway, and nothing more is scheduled.
// - What must be shown at once (the data going stale, the source's state) is shown at once
//   by the caller, which tells `Naytetty`.
#pragma once

#include <optional>

namespace instrumentit {

class Nayttotahti {
 public:
  // `vali`: the shortest time between two updates (s); `keruu`: how long data arriving
  // within a second of the last update is gathered beyond it (s), small against `vali`.
  explicit Nayttotahti(double vali = 1.0, double keruu = 0.025) : vali_(vali), keruu_(keruu) {}

  // Data arrived at t. Returns when the panel is to be updated: t itself for at once, else a
  // later time (the same while an update is already due).
  double Tieto(double t);
  // Time passed at t without a change that must be shown at once. Returns when to update,
  // or nothing when no update is needed for it.
  std::optional<double> Aika(double t);
  // The panel was updated at t (when due, or at once for any reason: the data's state).
  // An update late by less than `keruu` counts as made when it was due.
  void Naytetty(double t);
  // An update was made and changed nothing on the screen: it does not count.
  void Turha() { odottaa_.reset(); }
  // The update due, if one is.
  std::optional<double> Odottaa() const { return odottaa_; }

 private:
  double vali_, keruu_;
  std::optional<double> naytetty_, tieto_, odottaa_;
  double purske_ = 0;  // when the burst of the last data began
};

}  // namespace instrumentit
