// Fuzz target: the messages of a Signal K stream, one a line, read for the own vessel and
// their measurements formed into legs. Each line advances the receive clock by two
// seconds; the line "#paata" is the navigator's command to close the leg. Properties:
// - every message is counted once under one kind, and bad or used at most once;
// - a bad message gives nothing; an update is used exactly when it holds a measurement;
// - every value given is in its range (headings and courses [0, 360), corrections within
//   ±180°, positions on the globe, the time of day [0, 86400) with a real date), finite;
// - every leg formed is one the navigator could type (each text fits its field).
#include "instrumentit/signalk.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzzing.h"
#include "instrumentit/etapinmuodostus.h"
#include "sheet/taulukko.h"

namespace {

using fuzzing::Require;
using namespace instrumentit;

void Alueella(const std::optional<double>& v, double alin, double ylin, bool ylinMukana,
              const char* mika) {
  if (!v) return;
  Require(std::isfinite(*v) && *v >= alin && (ylinMukana ? *v <= ylin : *v < ylin),
          std::string("a value in its range: ") + mika);
}

void Tarkista(const Sentence& s) {
  Alueella(s.heading_true, 0, 360, false, "heading true");
  Alueella(s.heading_magnetic, 0, 360, false, "heading magnetic");
  Alueella(s.heading_compass, 0, 360, false, "heading compass");
  Alueella(s.cog_true, 0, 360, false, "cog");
  Alueella(s.cog_magnetic, 0, 360, false, "cog magnetic");
  Alueella(s.deviation, -180, 180, true, "deviation");
  Alueella(s.variation, -180, 180, true, "variation");
  Alueella(s.water_speed, -1e300, 1e300, true, "speed through water");
  Alueella(s.sog, 0, 1e300, true, "sog");
  Alueella(s.log_total, 0, 1e300, true, "log");
  Alueella(s.log_trip, 0, 1e300, true, "trip");
  Alueella(s.latitude, -90, 90, true, "latitude");
  Alueella(s.longitude, -180, 180, true, "longitude");
  Require(s.latitude.has_value() == s.longitude.has_value(), "a whole position");
  Alueella(s.utc_seconds, 0, 86400, false, "time of day");
  // A date only with its time (a fix's timestamp gives the time of day alone).
  Require(!s.year.has_value() || s.utc_seconds.has_value(), "a date with its time");
  Require(s.year.has_value() == s.month.has_value() && s.month.has_value() == s.day.has_value(),
          "a whole date");
  if (s.month) Require(*s.month >= 1 && *s.month <= 12 && *s.day >= 1 && *s.day <= 31, "a date");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  SignalKReader r;
  Etapinmuodostaja m;
  std::vector<SignalKUpdate> paivitykset;
  std::vector<Muodostettu> valmiit;
  std::string_view virta(reinterpret_cast<const char*>(data), size);
  double t = 0;
  std::uint64_t viesteja = 0;
  while (!virta.empty()) {
    const std::size_t lf = virta.find('\n');
    const std::string_view viesti = virta.substr(0, lf);
    virta.remove_prefix(lf == std::string_view::npos ? virta.size() : lf + 1);
    t += 2;
    if (viesti == "#paata") {
      m.Paata(t, Paattymissyy::kKomento, valmiit);
      continue;
    }
    ++viesteja;
    const Outcome tulos = r.Read(t, viesti, paivitykset);
    if (tulos == Outcome::kMalformed) Require(paivitykset.empty(), "a bad message gives nothing");
    bool kaytetty = false;
    for (const SignalKUpdate& u : paivitykset) {
      Tarkista(u.sentence);
      Require((u.outcome == Outcome::kUsed) == u.sentence.HasMeasurement(),
              "an update is used when it holds a measurement");
      kaytetty = kaytetty || u.outcome == Outcome::kUsed;
      m.Lue(t, u.outcome, u.sentence, valmiit);
    }
    Require(kaytetty == (tulos == Outcome::kUsed), "a message is used when an update is");
  }
  m.Paata(t + 3600, Paattymissyy::kKomento, valmiit);
  for (const Muodostettu& e : valmiit) {
    for (const auto& [f, teksti] : e.kentat)
      Require(sheet::KenttaHyvaksyy(f, teksti), "a leg's text fits its field: " + teksti);
  }
  std::uint64_t vastaanotetut = 0;
  for (std::size_t i = 0; i < kSignalKMessages; ++i) {
    const SignalKCounters& c = r.counters(static_cast<SignalKMessage>(i));
    Require(c.used + c.bad <= c.received, "what became of a message, once");
    vastaanotetut += c.received;
  }
  Require(vastaanotetut == viesteja, "every message counted once");
  for (std::size_t i = 0; i < kSignalKPaths; ++i) {
    const SignalKCounters& c = r.counters(static_cast<SignalKPath>(i));
    Require(c.used + c.bad <= c.received, "what became of a path's value, once");
  }
  return 0;
}
