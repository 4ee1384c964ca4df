// Sentences a second on one core: a mixed stream of the sentences a ship's network
// carries (heading, speed, log, position, ground track, time), as bytes in chunks the
// size of a UDP datagram, split into lines, read, and the readings formed into legs at
// 10 sentences a second of receive time. Each part alone too: reading only, and the
// splitter with the reader. items_per_second is sentences a second.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "instrumentit/etapinmuodostus.h"
#include "instrumentit/nmea.h"
#include "instrumentit/signalk.h"

namespace {

using namespace instrumentit;

// One second of a ship's talk, turning slowly, for `sekunnit` seconds.
std::vector<std::string> Lauseet(int sekunnit) {
  std::vector<std::string> v;
  char b[160];
  for (int s = 0; s < sekunnit; ++s) {
    const double h = 45 + 20 * ((s / 900) % 2) + 0.3 * (s % 7);
    std::snprintf(b, sizeof b, "HEHDT,%.1f,T", h);
    v.push_back(WithChecksum(b));
    std::snprintf(b, sizeof b, "HCHDG,%.1f,1.5,E,7.8,E", h - 9.3);
    v.push_back(WithChecksum(b));
    std::snprintf(b, sizeof b, "VWVHW,%.1f,T,%.1f,M,6.%02d,N,11.%02d,K", h, h - 7.8, s % 100,
                  s % 100);
    v.push_back(WithChecksum(b));
    std::snprintf(b, sizeof b, "VWVLW,%.2f,N,%.2f,N", 1234.5 + s / 600.0, s / 600.0);
    v.push_back(WithChecksum(b));
    std::snprintf(b, sizeof b,
                  "GPRMC,%02d%02d%02d.00,A,6010.%04d,N,02450.%04d,E,6.1,%.1f,161226,7.8,E,A",
                  (s / 3600) % 24, (s / 60) % 60, s % 60, s % 10000, (s * 3) % 10000, h);
    v.push_back(WithChecksum(b));
    std::snprintf(b, sizeof b,
                  "GPGGA,%02d%02d%02d.00,6010.%04d,N,02450.%04d,E,1,09,0.9,12.0,M,18.0,M,,",
                  (s / 3600) % 24, (s / 60) % 60, s % 60, s % 10000, (s * 3) % 10000);
    v.push_back(WithChecksum(b));
    std::snprintf(b, sizeof b, "GPVTG,%.1f,T,%.1f,M,6.1,N,11.3,K,A", h, h - 7.8);
    v.push_back(WithChecksum(b));
    std::snprintf(b, sizeof b, "GPZDA,%02d%02d%02d.00,16,12,2026,00,00", (s / 3600) % 24,
                  (s / 60) % 60, s % 60);
    v.push_back(WithChecksum(b));
    v.push_back("$IIHDT,,T*0C");
    v.push_back(WithChecksum("GPGSV,3,1,11,03,03,111,00,04,15,270,00,06,01,010,00,13,06,292,00"));
  }
  return v;
}

// The stream as bytes, in chunks of about a datagram.
std::vector<std::string> Palat(const std::vector<std::string>& lauseet) {
  std::vector<std::string> palat(1);
  for (const std::string& l : lauseet) {
    if (palat.back().size() > 1400) palat.emplace_back();
    palat.back() += l;
    palat.back() += "\r\n";
  }
  return palat;
}

const std::vector<std::string>& Aineisto() {
  static const std::vector<std::string> v = Lauseet(7200);
  return v;
}

// Read only (the lines given one by one), or split from the datagrams and read.
template <bool Jaa>
void BM_Lue(benchmark::State& state) {
  const auto& lauseet = Aineisto();
  const auto palat = Palat(lauseet);
  Reader r;
  Sentence s;
  LineSplitter j;
  for (auto _ : state) {
    if constexpr (Jaa) {
      for (const std::string& p : palat) j.Feed(p, [&](std::string_view l) { r.Read(l, s); });
    } else {
      for (const std::string& l : lauseet) benchmark::DoNotOptimize(r.Read(l, s));
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(lauseet.size()));
}
BENCHMARK(BM_Lue<false>)->Name("BM_Lue");
BENCHMARK(BM_Lue<true>)->Name("BM_JaaJaLue");

// Split, read and formed into legs: the whole path of a sentence.
void BM_JaaLueJaMuodosta(benchmark::State& state) {
  const auto palat = Palat(Aineisto());
  Reader r;
  Sentence s;
  LineSplitter j;
  std::vector<Muodostettu> valmiit;
  std::size_t etappeja = 0;
  for (auto _ : state) {
    Etapinmuodostaja m;
    double t = 0;
    for (const std::string& p : palat) {
      j.Feed(p, [&](std::string_view l) {
        const Outcome o = r.Read(l, s);
        m.Lue(t, o, s, valmiit);
        t += 0.1;
      });
    }
    etappeja += valmiit.size();
    valmiit.clear();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(Aineisto().size()));
  state.counters["etapit"] =
      benchmark::Counter(static_cast<double>(etappeja) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_JaaLueJaMuodosta);

// The log's speed for the panel: a VLW reading of 0,01 M taken and the speed asked after
// each, at 10 readings a second for an hour, at 6 kn and at 99 kn (the most steps a window
// holds). items_per_second is readings a second.
void BM_Lokinopeus(benchmark::State& state) {
  const double solmut = static_cast<double>(state.range(0));
  std::vector<double> lukemat;
  for (int i = 0; i < 36000; ++i) lukemat.push_back(std::floor(100000 + solmut * i / 360) / 100);
  double summa = 0;
  for (auto _ : state) {
    Lokinopeus l;
    for (int i = 0; i < 36000; ++i) {
      l.Lukema(i / 10.0, lukemat[static_cast<std::size_t>(i)], true);
      summa += l.Nopeus(i / 10.0).value_or(0);
    }
  }
  benchmark::DoNotOptimize(summa);
  state.SetItemsProcessed(state.iterations() * 36000);
}
BENCHMARK(BM_Lokinopeus)->Arg(6)->Arg(99);

// Signal K deltas read, as a server sends them (each value a delta of its own): heading,
// speed through the water, log, position with its timestamp, the satellites' time.
// items_per_second is messages a second.
void BM_SignalK(benchmark::State& state) {
  std::vector<std::string> viestit;
  viestit.push_back(R"({"name":"signalk-server","version":"2.23.0","self":"vessels.urn:mrn:signalk:uuid:1","roles":["master","main"]})");
  char b[512];
  const char* alku = R"({"context":"vessels.urn:mrn:signalk:uuid:1","updates":[{"source":{"sentence":"%s","talker":"II","type":"NMEA0183","label":"nmea"},"$source":"nmea.II","timestamp":"2026-12-16T%02d:%02d:%02d.000Z","values":[{"path":"%s","value":%s}]}]})";
  for (int s = 0; s < 3600; ++s) {
    const int h = s / 3600 + 8, m = (s / 60) % 60, x = s % 60;
    const auto lisaa = [&](const char* lause, const char* polku, const std::string& arvo) {
      std::snprintf(b, sizeof b, alku, lause, h, m, x, polku, arvo.c_str());
      viestit.emplace_back(b);
    };
    lisaa("HDT", "navigation.headingTrue", std::to_string(0.8 + 0.001 * (s % 7)));
    lisaa("VHW", "navigation.speedThroughWater", std::to_string(3.1 + 0.01 * (s % 5)));
    lisaa("VLW", "navigation.log", std::to_string(2286294.0 + s * 3.1));
    lisaa("RMC", "navigation.position",
          R"({"longitude":24.8)" + std::to_string(s % 1000) + R"(,"latitude":59.8)" + std::to_string(s % 997) + "}");
    std::snprintf(b, sizeof b, R"("2026-12-16T%02d:%02d:%02d.000Z")", h, m, x);
    lisaa("RMC", "navigation.datetime", b);
  }
  SignalKReader r;
  std::vector<SignalKUpdate> u;
  for (auto _ : state) {
    double t = 0;
    for (const std::string& v : viestit) {
      benchmark::DoNotOptimize(r.Read(t, v, u));
      t += 0.2;
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(viestit.size()));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(viestit.size() * viestit[1].size()));
}
BENCHMARK(BM_SignalK);

}  // namespace

BENCHMARK_MAIN();
