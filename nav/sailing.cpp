#include "nav/sailing.h"

#include <cmath>

#include "nav/errors.h"

namespace nav {

namespace {

// One half of a leg along the east-west axis: ((1 / cos(mean)) × (sin(dir) × dist)) / 60
// added to the longitude. The product is formed first; 1 / 0 throws EZeroDivide.
float MoveLongitude(float longitude, float meanLatRad, float dirRad, float dist) {
  const Extended along = Sin(dirRad) * static_cast<Extended>(dist);
  const Extended secant = Divide(1.0L, Cos(meanLatRad));
  return Store((secant * along) / 60.0L + longitude);
}

float MeanLatitude(float a, float b) {
  return Store(((static_cast<Extended>(a) + b) / 2.0L) / kDegreeDivisor);
}

// The course half: Matka along the true course.
void KurssiPuolisko(Etappi& e) {
  e.PaikkaLati = Store((Cos(e.TSRad) * static_cast<Extended>(e.Matka)) / 60.0L + e.PaikkaLati);
  e.KeskiLati = MeanLatitude(e.PaikkaLati, e.EdellinenLati);
  e.EdellinenLati = e.PaikkaLati;
  e.PaikkaLongi = MoveLongitude(e.PaikkaLongi, e.KeskiLati, e.TSRad, e.Matka);
}

// After the current half's latitude: reflected over a pole, each way once.
void Heijasta(Etappi& e) {
  if (e.PaikkaLati > 90) e.PaikkaLati = Store(90.0L - (static_cast<Extended>(e.PaikkaLati) - 90));
  if (e.PaikkaLati < -90) {
    e.PaikkaLati = Store(-90.0L - (static_cast<Extended>(e.PaikkaLati) + 90));
  }
}

// After the current half's longitude: brought back by a turn, each way once.
void Kierra(Etappi& e) {
  if (e.PaikkaLongi > 180) e.PaikkaLongi = Store(static_cast<Extended>(e.PaikkaLongi) - 360);
  if (e.PaikkaLongi < -180) e.PaikkaLongi = Store(static_cast<Extended>(e.PaikkaLongi) + 360);
}

}  // namespace

void EtappiLasku(Etappi& e) {
  KurssiPuolisko(e);

  // Current half.
  e.PaikkaLati = Store((Cos(e.VSRad) * static_cast<Extended>(e.VM)) / 60.0L + e.PaikkaLati);
  e.KeskiLati = MeanLatitude(e.PaikkaLati, e.EdellinenLati);
  Heijasta(e);
  e.PaikkaLongi = MoveLongitude(e.PaikkaLongi, e.KeskiLati, e.VSRad, e.VM);
  Kierra(e);
}

void VesiLasku(Etappi& e) {
  KurssiPuolisko(e);

  // The current half with no drift: the set's cosine and sine only multiply a zero, which
  // adds nothing to a latitude or a longitude, so they are not formed. What the half still
  // does, it does in the same order: a NaN set gives a NaN latitude, the mean latitude is
  // stored, the latitude reflected, a mean whose cosine is 0 divides by zero.
  if (std::isnan(e.VSRad)) throw EInvalidOp();
  e.KeskiLati = MeanLatitude(e.PaikkaLati, e.EdellinenLati);
  Heijasta(e);
  if (std::fabs(static_cast<Extended>(e.KeskiLati)) >= kTrigLimit) throw EZeroDivide();
  Kierra(e);
}

void PistevaliLasku(Pistevali& p) {
  p.LatiEro = Store(static_cast<Extended>(p.MihinLati) - p.MistaLati);
  p.LongiEro = Store(static_cast<Extended>(p.MihinLongi) - p.MistaLongi);
  if (p.LongiEro < -180) p.LongiEro = Store(static_cast<Extended>(p.LongiEro) + 360);
  if (p.LongiEro > 180) p.LongiEro = Store(static_cast<Extended>(p.LongiEro) - 360);
  const Extended meanLatRad =
      ((static_cast<Extended>(p.MistaLati) + p.MihinLati) / 2.0L) / kDegreeDivisor;
  p.Poikkeama = Store(Cos(meanLatRad) * static_cast<Extended>(p.LongiEro));

  if (p.LatiEro == 0) {
    p.Paasuunta = p.Poikkeama < 0 ? 270.0f : 90.0f;
    return;
  }
  const Extended poikkeama = p.Poikkeama;
  const Extended latiEro = p.LatiEro;
  p.Paasuunta = Store(std::atan(poikkeama / latiEro) * kDegreeDivisor);
  if (p.LatiEro < 0) p.Paasuunta = Store(static_cast<Extended>(p.Paasuunta) + 180);
  if (poikkeama / std::fabs(latiEro) < 0) {
    p.Paasuunta = Store(static_cast<Extended>(p.Paasuunta) + 360);
  }
  if (p.Paasuunta >= 540) p.Paasuunta = Store(static_cast<Extended>(p.Paasuunta) - 360);
}

}  // namespace nav
