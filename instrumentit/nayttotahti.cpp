#include "instrumentit/nayttotahti.h"

#include <algorithm>

namespace instrumentit {

double Nayttotahti::Tieto(double t) {
  // A burst: data with less than half a second between.
  if (!tieto_ || t - *tieto_ >= vali_ / 2) purske_ = t;
  tieto_ = t;
  if (!naytetty_ || t - *naytetty_ >= vali_ + keruu_) return t;
  // A burst begun in the first half of the second after an update (the rest of a burst, or
  // a burst out of step with the updates) waits for the next burst a second after it began,
  // which joins it or finds the panel free to be updated at once, and brings the updates
  // into its step. A burst begun in the second half: the next one, gathered.
  const double ehdolla = purske_ - *naytetty_ < vali_ / 2
                             ? std::max(*naytetty_ + vali_, purske_ + vali_ + keruu_)
                             : std::max(*naytetty_ + vali_, purske_ + keruu_);
  odottaa_ = odottaa_ ? std::min(*odottaa_, ehdolla) : ehdolla;
  return *odottaa_;
}

std::optional<double> Nayttotahti::Aika(double t) {
  if (odottaa_) return odottaa_;
  if (tieto_ && t - *tieto_ < vali_) return std::nullopt;
  if (!naytetty_ || t - *naytetty_ >= vali_) return t;
  odottaa_ = *naytetty_ + vali_;
  return odottaa_;
}

void Nayttotahti::Naytetty(double t) {
  // An update made when due, late only by the timer, counts from when it was due: the
  // timer's lateness must not add up, second after second, into the data's wait.
  naytetty_ = odottaa_ && t >= *odottaa_ && t - *odottaa_ < keruu_ ? *odottaa_ : t;
  odottaa_.reset();
}

}  // namespace instrumentit
