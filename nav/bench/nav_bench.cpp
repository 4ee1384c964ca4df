// Timings of the hot operations of the navigation arithmetic.
#include <benchmark/benchmark.h>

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
