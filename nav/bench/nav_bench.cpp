// Timings of the hot operations of the navigation arithmetic.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "nav/nav.h"

namespace {

void BM_LukuTeksti(benchmark::State& state) {
  nav::SetDecimalSeparator(',');
  float x = 12.345f;
  for (auto _ : state) {
    benchmark::DoNotOptimize(nav::LukuTeksti(x, 3, 2));
    x += 0.001f;
  }
}
BENCHMARK(BM_LukuTeksti);

// The texts of a leg table: positions, courses, distances and times with their
// precisions and decimals, and some values far from them.
struct TextCase {
  nav::Extended x;
  int p, d;
};
const TextCase kTableTexts[] = {
    {60.1234567890123L, 18, 4},
    {-24.98765432L, 3, 1},
    {359.99L, 3, 1},
    {0.785398163397L, 6, 3},
    {12.3456789L, 4, 2},
    {1234.5678L, 6, 1},
    {0.0049L, 3, 2},
    {-0.5L, 3, 0},
    {10800, 6, 1},
    {6.02e23L, 4, 2},
    {1e-7L, 18, 18},
    {99.996L, 3, 2},
};

// LukuTeksti over the table texts, the value varied slightly on every round.
void BM_LukuTekstiTable(benchmark::State& state) {
  nav::SetDecimalSeparator(',');
  nav::Extended bump = 0;
  for (auto _ : state) {
    for (const TextCase& c : kTableTexts)
      benchmark::DoNotOptimize(nav::LukuTeksti(c.x + bump, c.p, c.d));
    bump += 1e-9L;
  }
  state.SetItemsProcessed(state.iterations() * std::size(kTableTexts));
}
BENCHMARK(BM_LukuTekstiTable);

// The C library's 18-digit conversion of the same values: the yardstick of LukuTeksti.
void BM_Snprintf17LeTable(benchmark::State& state) {
  nav::Extended bump = 0;
  char buf[64];
  for (auto _ : state) {
    for (const TextCase& c : kTableTexts) {
      std::snprintf(buf, sizeof buf, "%.17Le", c.x + bump);
      benchmark::DoNotOptimize(buf);
    }
    bump += 1e-9L;
  }
  state.SetItemsProcessed(state.iterations() * std::size(kTableTexts));
}
BENCHMARK(BM_Snprintf17LeTable);

void BM_TekstiLuku(benchmark::State& state) {
  nav::SetDecimalSeparator(',');
  for (auto _ : state) benchmark::DoNotOptimize(nav::TekstiLuku("123,45"));
}
BENCHMARK(BM_TekstiLuku);

void BM_EtappiLasku(benchmark::State& state) {
  for (auto _ : state) {
    nav::Etappi e;
    e.PaikkaLati = e.EdellinenLati = 60;
    e.PaikkaLongi = 25;
    e.TSRad = 0.785398f;
    e.Matka = 10;
    e.VSRad = 2.35619f;
    e.VM = 2;
    nav::EtappiLasku(e);
    benchmark::DoNotOptimize(e);
  }
}
BENCHMARK(BM_EtappiLasku);

void BM_PistevaliLasku(benchmark::State& state) {
  for (auto _ : state) {
    nav::Pistevali p;
    p.MistaLati = 60;
    p.MistaLongi = 25;
    p.MihinLati = 61;
    p.MihinLongi = 27;
    nav::PistevaliLasku(p);
    benchmark::DoNotOptimize(p);
  }
}
BENCHMARK(BM_PistevaliLasku);

}  // namespace

// Runs the benchmarks and then prints the ratio of LukuTeksti to the C library's conversion
// measured in this same run.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  class Reporter : public benchmark::ConsoleReporter {
   public:
    std::map<std::string, double> cpu;
    std::set<std::string> means;
    void ReportRuns(const std::vector<Run>& runs) override {
      // One figure per benchmark: the mean of repetitions when there are some.
      for (const Run& r : runs) {
        const std::string& name = r.run_name.function_name;
        if (r.run_type == Run::RT_Aggregate ? r.aggregate_name == "mean" : r.iterations > 0) {
          if (r.run_type == Run::RT_Aggregate || !means.count(name))
            cpu[name] = r.GetAdjustedCPUTime();
          if (r.run_type == Run::RT_Aggregate) means.insert(name);
        }
      }
      ConsoleReporter::ReportRuns(runs);
    }
  } reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto a = reporter.cpu.find("BM_LukuTekstiTable");
  const auto b = reporter.cpu.find("BM_Snprintf17LeTable");
  if (a != reporter.cpu.end() && b != reporter.cpu.end() && b->second > 0)
    std::printf("LukuTeksti / snprintf(\"%%.17Le\"): %.3f\n", a->second / b->second);
  benchmark::Shutdown();
  return 0;
}
