// The instrument sources' costs: a recording replayed as fast as possible through the event
// loop (a day at sea is about 5 million lines), and the recording of received lines.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <fstream>

#include "lahteet/instrumenttitallenne.h"
#include "lahteet/tallentaja.h"
#include "lahteet/tiedostolahde.h"

namespace lahteet {
namespace {

// Six sentences as the instruments send them, ten times a second each.
const char* const kLauseet[] = {
    "$HEHDT,123.4,T*2C",
    "$IIHDG,120.1,1.2,E,8.1,E*4F",
    "$VWVHW,,T,,M,5.20,N,9.63,K*57",
    "$VWVLW,1234.5,N,12.3,N*4B",
    "$GPRMC,120000.00,A,5956.123,N,02410.456,E,5.3,121.0,161226,8.1,E,A*00",
    "$GPZDA,120000.00,16,12,2026,00,00*6E",
};

// Writes a recording in which the six sentences take turns at 60 lines a second, as the spacing i
// / 60.0 gives; 600000 lines stand for 10000 seconds.
std::string Tallenne(const std::string& kansio, int rivit) {
  const std::string polku = kansio + "/tallenne.txt";
  std::string t(kTallenneOtsake);
  t += '\n';
  for (int i = 0; i < rivit; ++i) LisaaTallenneRivi(t, i / 60.0, kLauseet[i % 6]);
  std::ofstream(polku, std::ios::binary) << t;
  return polku;
}

// The recording is written before the timed loop, so that the replay alone is measured. `tavuja`
// grows over all the rounds, as SetBytesProcessed takes the total.
void BM_ToistoNopein(benchmark::State& state) {
  QTemporaryDir kansio;
  const int rivit = static_cast<int>(state.range(0));
  const std::string polku = Tallenne(kansio.path().toStdString(), rivit);
  std::int64_t tavuja = 0;
  for (auto _ : state) {
    // A new source for each round, since a replay runs to its end. The signals are connected
    // before avaa(), so that neither a chunk nor the closing that ends the loop is missed.
    TiedostoLahde lahde({.laji = Lahdelaji::Tiedosto, .nimi = polku, .nopeus = kNopeinToisto}, {});
    QEventLoop silmukka;
    QObject::connect(&lahde, &Lahde::vastaanotettu,
                     [&](const QByteArray& tavut, double) { tavuja += tavut.size(); });
    QObject::connect(&lahde, &Lahde::tilaMuuttui, [&](Lahde::Tila tila, const QString&) {
      if (tila == Lahde::Tila::Suljettu) silmukka.quit();
    });
    lahde.avaa();
    silmukka.exec();
  }
  state.SetItemsProcessed(state.iterations() * rivit);
  state.SetBytesProcessed(tavuja);
}
BENCHMARK(BM_ToistoNopein)->Arg(600000)->Unit(benchmark::kMillisecond);

// `kansio` is declared before the recorder and so outlives it. The lines carry CR and LF, as they
// do when received.
void BM_Tallennus(benchmark::State& state) {
  QTemporaryDir kansio;
  Tallentaja tallentaja;
  tallentaja.aloita(kansio.path().toStdString() + "/tallenne.txt");
  QByteArray rivit[6];
  for (int i = 0; i < 6; ++i) rivit[i] = QByteArray(kLauseet[i]) + "\r\n";
  double aika = 0;
  std::int64_t n = 0;
  for (auto _ : state) {
    tallentaja.kirjaa(rivit[n % 6], aika);
    aika += 1.0 / 60;
    // Without a turn of the event loop the writes would pile up; one in 4096 lines keeps its own
    // cost small.
    if (++n % 4096 == 0) QCoreApplication::processEvents();  // the writes
  }
  tallentaja.lopeta();
  state.SetItemsProcessed(n);
}
BENCHMARK(BM_Tallennus);

}  // namespace
}  // namespace lahteet

int main(int argc, char** argv) {
  // The event loops used in the benchmarks need an application object, so it is made first.
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
