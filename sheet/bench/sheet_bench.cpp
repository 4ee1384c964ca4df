// Time of the calculation run over a route of N legs.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "nav/nav.h"
#include "sheet/memory_view.h"
#include "sheet/sheet.h"

namespace {

// The route is entered through the form's own handlers before timing starts, so filling the leg
// table adds nothing to the measured time.
void BM_Laskenta(benchmark::State& state) {
  nav::SetDecimalSeparator(',');
  sheet::MemoryView v;
  sheet::Laskenta s{v};
  s.FormCreate();
  v.setText(sheet::Field::Lahtolatias, "59");
  v.setText(sheet::Field::Lahtolatimin, "30,0");
  v.setText(sheet::Field::Lahtolonas, "020");
  v.setText(sheet::Field::Lahtolonmin, "15,0");
  s.OklahtoClick();
  v.setText(sheet::Field::Virsuruutu, "135");
  s.VirsuruutuExit();
  v.setText(sheet::Field::Virnoruutu, "0,5");
  s.VirnoruutuExit();
  const char* courses[] = {"045", "120", "200", "300"};
  const auto legs = state.range(0);
  for (int64_t i = 0; i < legs; ++i) {
    v.setText(sheet::Field::Aikaruutu, "0045");
    v.setText(sheet::Field::Matkaruutu, "06,5");
    // The courses repeat every four legs: leg 4 gets 045 again, as leg 0 did.
    v.setText(sheet::Field::Kompassiruutu, courses[i % 4]);
    v.setText(sheet::Field::Eksymaruutu, "-3 ");
    v.setText(sheet::Field::Erantoruutu, "8  ");
    s.OkarvotnappiClick();
  }
  // Only the calculation is timed, again and again on the same sheet. ClobberMemory makes the
  // compiler assume memory is read, so pending writes are not optimized away.
  for (auto _ : state) {
    s.LaskenappiClick();
    benchmark::ClobberMemory();
  }
  state.SetComplexityN(legs);
  // One item is one leg: 10 iterations over 50 legs count as 500.
  state.SetItemsProcessed(state.iterations() * legs);
}

BENCHMARK(BM_Laskenta)->Arg(50)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
