// Test support: what a reading gave (a Sentence, of an NMEA 0183 sentence or a Signal K
// delta) in a short text, so that a table's case states it in one string.
#pragma once

#include <cstdio>
#include <optional>
#include <string>

#include "instrumentit/nmea.h"

namespace instrumentit::koe {

// "name=value" for each value set, separated by blanks, in a fixed order, values to 4
// decimals; empty when nothing was set.
inline std::string Kuvaus(const Sentence& s) {
  std::string k;
  const auto lisaa = [&](const char* nimi, const std::optional<double>& v) {
    if (!v) return;
    char t[64];
    std::snprintf(t, sizeof t, "%s%s=%.4f", k.empty() ? "" : " ", nimi, *v);
    k += t;
  };
  const auto kokonais = [&](const char* nimi, const std::optional<int>& v) {
    if (v) lisaa(nimi, static_cast<double>(*v));
  };
  lisaa("true", s.heading_true);
  lisaa("mag", s.heading_magnetic);
  lisaa("compass", s.heading_compass);
  lisaa("dev", s.deviation);
  lisaa("var", s.variation);
  lisaa("stw", s.water_speed);
  lisaa("across", s.water_transverse);
  lisaa("log", s.log_total);
  lisaa("trip", s.log_trip);
  lisaa("lat", s.latitude);
  lisaa("lon", s.longitude);
  lisaa("cog", s.cog_true);
  lisaa("cogm", s.cog_magnetic);
  lisaa("sog", s.sog);
  lisaa("utc", s.utc_seconds);
  kokonais("y", s.year);
  kokonais("m", s.month);
  kokonais("d", s.day);
  return k;
}

}  // namespace instrumentit::koe
