/*
 * Builds a bounded track in which the last point may be provisional. Each accepted position first
 * removes a provisional tail, is measured against the last kept point, then is appended as kept or
 * provisional. When a point to be kept finds the track full, thinning runs first and doubles both
 * steps.
 */
#include "instrumentit/satelliittijalki.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace instrumentit {

double Satelliittimatka(double lati1, double longi1, double lati2, double longi2) {
  double dl = std::fmod(longi2 - longi1, 360.0);
  // Takes the shorter way round: from 179 to -179 the difference -358 becomes 2 degrees.
  if (dl > 180) dl -= 360;
  if (dl < -180) dl += 360;
  const double keski = (lati1 + lati2) / 2 * std::numbers::pi / 180;
  const double dn = (lati2 - lati1) * 60;
  const double de = dl * 60 * std::cos(keski);
  return std::hypot(dn, de);
}

Satelliittijalki::Satelliittijalki(Jalkiasetukset asetukset)
    : as_(asetukset), matka_(asetukset.matka), aika_(asetukset.aika) {
  as_.enintaan = std::max<std::size_t>(as_.enintaan, 4);
  // The extra slot holds a provisional point on top of a full track, so appending never
  // reallocates.
  pisteet_.reserve(as_.enintaan + 1);
}

void Satelliittijalki::Tyhjenna() {
  pisteet_.clear();
  viimeinenKesken_ = false;
  matka_ = as_.matka;
  aika_ = as_.aika;
  vastaanotetut_ = 0;
  harvennukset_ = 0;
}

bool Satelliittijalki::Lisaa(double t, const Sentence& s) {
  if (!s.latitude || !s.longitude) return false;
  return Lisaa(t, *s.latitude, *s.longitude);
}

bool Satelliittijalki::Lisaa(double t, double lati, double longi) {
  if (!std::isfinite(t) || !std::isfinite(lati) || !std::isfinite(longi) || std::fabs(lati) > 90 ||
      std::fabs(longi) > 180)
    return false;
  ++vastaanotetut_;
  // Must precede the pop below, so that time cannot run back behind a provisional point either.
  if (!pisteet_.empty()) t = std::max(t, pisteet_.back().aika);
  if (viimeinenKesken_) pisteet_.pop_back();
  viimeinenKesken_ = false;
  const Satelliittipaikka p{t, lati, longi};
  if (pisteet_.empty()) {
    pisteet_.push_back(p);
    return true;
  }
  const Satelliittipaikka& k = pisteet_.back();  // the last one kept
  const bool pidetaan =
      t - k.aika >= aika_ || Satelliittimatka(k.lati, k.longi, lati, longi) >= matka_;
  if (pidetaan && pisteet_.size() >= as_.enintaan) Harvenna();
  pisteet_.push_back(p);
  viimeinenKesken_ = !pidetaan;
  return true;
}

void Satelliittijalki::Harvenna() {
  // Every second point let go, the first kept; the last kept stays as the new one follows.
  const std::size_t n = pisteet_.size();
  std::size_t j = 0;
  for (std::size_t i = 0; i < n; i += 2) pisteet_[j++] = pisteet_[i];
  // With even n the loop misses the last point: n = 8 copies 0, 2, 4, 6, then 7 here, leaving
  // five.
  if ((n - 1) % 2 != 0) pisteet_[j++] = pisteet_[n - 1];
  pisteet_.resize(j);
  matka_ *= 2;
  aika_ *= 2;
  ++harvennukset_;
}

}  // namespace instrumentit
