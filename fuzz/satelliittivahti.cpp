// Fuzz target: the satellite watch fed a byte stream of the ship's instruments through the
// real line splitter and reader. The input is the stream itself, a line at a time; a line
// "<seconds> <sentence>" (the recording's format) gives its own receive time, which may
// run backwards, any other line advances the clock by a quarter of a second. A line
// "#havainto <lat> <lon>" is a fix, "#kuittaa" the acknowledgement, "#aika <seconds>" the
// timer. Properties:
// - nothing the watch gives out is NaN or infinite; a current's set is in [0, 360), a
//   distance and an uncertainty are not negative; a position is in range;
// - each alarm's events alternate raised, cleared, starting with raised, and the state
//   agrees with the last one; an acknowledged alarm is active;
// - every event's text starts with the alarm's own text (or "Päättyi: " and it).
#include "instrumentit/satelliittivahti.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzzing.h"
#include "instrumentit/nmea.h"

namespace {

using fuzzing::Require;
using namespace instrumentit;

void Tarkista(const Satelliittivahti& v, double t, const std::vector<Halytystapahtuma>& e,
              bool (&paalla)[kHalytyslajeja]) {
  for (const Halytystapahtuma& x : e) {
    const int i = static_cast<int>(x.laji);
    Require(i >= 0 && i < kHalytyslajeja, "an alarm's kind is one of the kinds");
    Require(std::isfinite(x.aika), "an event's time is finite");
    Require(x.paalle != paalla[i], "an alarm's events alternate, raised first");
    paalla[i] = x.paalle;
    const std::string oma = HalytysTeksti(x.laji);
    Require(x.teksti.rfind(x.paalle ? oma : "Päättyi: " + oma, 0) == 0,
            "an event's text starts with its alarm's: " + x.teksti);
    Require(x.teksti.find("nan") == std::string::npos && x.teksti.find("inf") == std::string::npos,
            "an event's figures are numbers: " + x.teksti);
  }
  const Satelliittivahti::Tila s = v.tila(t);
  for (int i = 0; i < kHalytyslajeja; ++i) {
    Require(s.aktiivinen[i] == paalla[i], "the state agrees with the events");
    Require(!s.kuitattu[i] || s.aktiivinen[i], "only an active alarm is acknowledged");
  }
  for (const auto& o : {s.lati, s.longi, s.paikanAika, s.virranSuunta, s.virranNopeus, s.ero,
                        s.epavarmuus}) {
    Require(!o || std::isfinite(*o), "the state's figures are finite");
  }
  Require(!s.lati || std::fabs(*s.lati) <= 90, "a latitude in range");
  Require(!s.longi || std::fabs(*s.longi) <= 180, "a longitude in range");
  Require(!s.virranSuunta || (*s.virranSuunta >= 0 && *s.virranSuunta < 360),
          "a current's set in [0, 360)");
  Require(!s.virranNopeus || *s.virranNopeus >= 0, "a current's rate not negative");
  Require(!s.ero || *s.ero >= 0, "a distance not negative");
  Require(!s.epavarmuus || *s.epavarmuus >= 0, "an uncertainty not negative");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Satelliittivahti v;
  Reader r;
  LineSplitter j;
  Sentence s;
  std::vector<Halytystapahtuma> e;
  bool paalla[kHalytyslajeja] = {};
  double t = 0;
  const auto rivi = [&](std::string_view l) {
    e.clear();
    if (l.rfind("#havainto ", 0) == 0) {
      double lati = 0, longi = 0;
      const std::string a(l.substr(10));
      if (std::sscanf(a.c_str(), "%lf %lf", &lati, &longi) == 2) v.Havainto(t, lati, longi);
    } else if (l == "#kuittaa") {
      v.Kuittaa();
    } else if (l.rfind("#aika ", 0) == 0) {
      t = std::strtod(std::string(l.substr(6)).c_str(), nullptr);
      v.Aika(t, e);
    } else if (const auto tallenne = ReadRecordedLine(l)) {
      t = tallenne->seconds;
      v.Lue(t, r.Read(tallenne->sentence, s), s, e);
    } else {
      t += 0.25;
      v.Lue(t, r.Read(l, s), s, e);
    }
    Tarkista(v, t, e, paalla);
  };
  j.Feed(std::string_view(reinterpret_cast<const char*>(data), size), rivi);
  j.Finish(rivi);
  return 0;
}
