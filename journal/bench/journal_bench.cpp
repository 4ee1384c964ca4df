// The journal's cost per command at 10 and at 10,000 legs: what Paivakirja::Kirjaa adds to
// a command (writing its entry, and for a command that changes the calculation flushing it
// to the disk), measured apart from the command itself. The CPU time is the figure that
// must stay flat in the route's length; the real time adds the disk's flush.
//
// The journal goes to $RUVELO_BENCH_DIR, else to a fresh folder under /var/tmp (a disk,
// where /tmp may be memory).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "journal/paivakirja.h"
#include "nav/nav.h"
#include "sheet/memory_view.h"
#include "sheet/nauhuri.h"
#include "sheet/sheet.h"

namespace {

struct Reitti {
  sheet::MemoryView v;
  sheet::Laskenta s{v};
  sheet::Nauhuri n{s};
  std::string kansio;
  journal::Paivakirja pk;

  static std::string Kansio() {
    const char* k = std::getenv("RUVELO_BENCH_DIR");
    std::string malli = std::string(k ? k : "/var/tmp") + "/ruvelo-journal-bench-XXXXXX";
    return ::mkdtemp(malli.data());
  }

  explicit Reitti(int64_t legs) : kansio(Kansio()), pk(kansio + "/ruvelo") {
    nav::SetDecimalSeparator(',');
    s.FormCreate();
    v.setText(sheet::Field::Lahtolatias, "59");
    v.setText(sheet::Field::Lahtolatimin, "30,0");
    v.setText(sheet::Field::Lahtolonas, "020");
    v.setText(sheet::Field::Lahtolonmin, "15,0");
    n.Aja(sheet::Toiminto::OklahtoClick);
    for (int64_t i = 0; i < legs; ++i) Etappi(i);
    pk.Kirjaa(n, v);  // the journal's first write holds the whole record
  }
  ~Reitti() { std::filesystem::remove_all(kansio); }

  void Etappi(int64_t i) {
    static const char* courses[] = {"045", "120", "200", "300"};
    v.setText(sheet::Field::Aikaruutu, "0045");
    n.Aja(sheet::Toiminto::AikaruutuExit);
    v.setText(sheet::Field::Matkaruutu, "06,5");
    n.Aja(sheet::Toiminto::MatkaruutuExit);
    v.setText(sheet::Field::Kompassiruutu, courses[i % 4]);
    n.Aja(sheet::Toiminto::KompassiruutuExit);
    n.Aja(sheet::Toiminto::OkarvotnappiEnter);
    n.Aja(sheet::Toiminto::OkarvotnappiClick);
  }
};

// A field's exit check: its entry is written, not flushed.
void BM_KenttaKomento(benchmark::State& state) {
  Reitti r(state.range(0));
  const char* tekstit[] = {"0045", "0130"};
  int64_t i = 0;
  for (auto _ : state) {
    state.PauseTiming();
    r.v.setText(sheet::Field::Aikaruutu, tekstit[i++ % 2]);
    r.n.Aja(sheet::Toiminto::AikaruutuExit);
    state.ResumeTiming();
    r.pk.Kirjaa(r.n, r.v);
  }
}

// A leg accepted: its entry is written and flushed to the disk.
void BM_EtappiKomento(benchmark::State& state) {
  Reitti r(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    r.n.Aja(sheet::Toiminto::OkarvotnappiClick);
    state.ResumeTiming();
    r.pk.Kirjaa(r.n, r.v);
  }
}

BENCHMARK(BM_KenttaKomento)->Arg(10)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EtappiKomento)->Arg(10)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
