// Fuzz target: a byte stream from the ship's instruments, split into lines, read as NMEA
// 0183 and formed into legs, the legs entered into a sheet through the command runner. The
// input is the stream itself; its first byte sets the chunk sizes it arrives in. Each line
// advances the receive clock by a quarter of a second; a line "#paata" is the navigator's
// command to close the leg, "#tauko" a silence of 100 s. Properties:
// - every line the splitter passes on is counted once by the reader, and what became of it
//   at most once; the splitter never keeps more than a line's bound;
// - every leg formed is one the navigator could type (each text fits its field), with at
//   least a minute and 0,1 M, and the sheet's command runner accepts it without a failure;
// - the running leg's values stay finite.
#include "instrumentit/nmea.h"

#include <cmath>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzzing.h"
#include "instrumentit/etapinmuodostus.h"
#include "nav/nav.h"
#include "sheet/komentaja.h"
#include "sheet/memory_view.h"
#include "sheet/taulukko.h"

namespace {

using fuzzing::Require;
using namespace instrumentit;

// Legs beyond this many are formed and checked but not entered, to keep one input quick.
constexpr std::size_t kMaxEntered = 40;

struct Ajo {
  Ajo() {
    nav::SetDecimalSeparator(',');
    k.Luo();
    for (const auto& [f, t] :
         std::vector<std::pair<sheet::Field, std::string>>{{sheet::Field::Lahtolatias, "59"},
                                                           {sheet::Field::Lahtolatimin, "50,0"},
                                                           {sheet::Field::LatiBox, "N"},
                                                           {sheet::Field::Lahtolonas, "024"},
                                                           {sheet::Field::Lahtolonmin, "50,0"},
                                                           {sheet::Field::LongiBox, "E"}}) {
      v.setText(f, t);
    }
    k.Aja(sheet::Toiminto::OklahtoClick);
  }

  void Etapit() {
    for (const Muodostettu& m : valmiit) {
      Require(m.kentat.size() == 8, "a leg has its eight texts");
      for (const auto& [f, t] : m.kentat)
        Require(sheet::KenttaHyvaksyy(f, t), std::string("a leg's text fits its field: ") + t);
      Require(m.kentat[0].second != "0000", "a leg has at least a minute");
      Require(m.kentat[1].second != "00,0", "a leg has at least 0,1 M");
      Require(std::isfinite(m.aika) && std::isfinite(m.matka) && std::isfinite(m.tosisuunta),
              "a leg's measured values are finite");
      if (++etappeja > kMaxEntered) continue;
      try {
        k.AjaEtappi(m.kentat);
      } catch (const std::exception& e) {
        Require(false, std::string("a formed leg is accepted: ") + e.what());
      }
    }
    valmiit.clear();
  }

  sheet::MemoryView v;
  sheet::Laskenta s{v};
  sheet::Komentaja k{s, v};
  Reader r;
  LineSplitter j;
  Etapinmuodostaja m;
  std::vector<Muodostettu> valmiit;
  std::size_t etappeja = 0;
  double t = 0;
  std::uint64_t rivit = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  Ajo a;
  const std::size_t pala = 1 + data[0] % 97;
  const std::string_view virta(reinterpret_cast<const char*>(data) + 1, size - 1);
  Sentence s;
  const auto rivi = [&](std::string_view l) {
    ++a.rivit;
    a.t += 0.25;
    if (l == "#paata") {
      a.m.Paata(a.t, Paattymissyy::kKomento, a.valmiit);
    } else if (l == "#tauko") {
      a.t += 100;
      a.m.Aika(a.t, a.valmiit);
    }
    a.m.Lue(a.t, a.r.Read(l, s), s, a.valmiit);
    const auto kulku = a.m.Kaynnissa();
    Require(std::isfinite(kulku.aika) && std::isfinite(kulku.matka),
            "the running leg stays finite");
  };
  for (std::size_t i = 0; i < virta.size(); i += pala) {
    a.j.Feed(virta.substr(i, pala), rivi);
    Require(a.j.pending() <= LineSplitter::kKept, "the splitter keeps at most a line's bound");
    a.Etapit();
  }
  a.j.Finish(rivi);
  a.m.Paata(a.t + 3600, Paattymissyy::kKomento, a.valmiit);
  a.Etapit();
  const Counters c = a.r.Total();
  Require(c.received == a.rivit && a.rivit == a.j.lines(), "every line is counted once");
  Require(c.used + c.checksum + c.malformed <= c.received, "what became of a line, once");
  return 0;
}
