// Test support: the scenario simulator's true track (`--jalki`, CSV "aika,lati,longi") read,
// and the true position at a moment between its steps.
#pragma once

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace instrumentit::simulointi {

struct Piste {
  double aika, lati, longi;
};

inline std::vector<Piste> LueJalki(const std::string& polku) {
  std::ifstream in(polku);
  std::string rivi;
  std::getline(in, rivi);  // the heading
  std::vector<Piste> v;
  while (std::getline(in, rivi)) {
    Piste q{};
    if (std::sscanf(rivi.c_str(), "%lf,%lf,%lf", &q.aika, &q.lati, &q.longi) == 3) v.push_back(q);
  }
  return v;
}

// The true position at t, between the track's steps.
inline Piste Jaljella(const std::vector<Piste>& j, double t) {
  for (std::size_t i = 1; i < j.size(); ++i) {
    if (j[i].aika >= t) {
      const double f = (t - j[i - 1].aika) / (j[i].aika - j[i - 1].aika);
      return {t, j[i - 1].lati + f * (j[i].lati - j[i - 1].lati),
              j[i - 1].longi + f * (j[i].longi - j[i - 1].longi)};
    }
  }
  return j.back();
}

}  // namespace instrumentit::simulointi
