// The main window at work on long routes, on the offscreen platform: the calculation run
// (the first over fresh rows and a repeated one), accepting one more leg, undo and finish,
// each followed by the window's own processing of the changes (layout and painting). The
// memory benchmark reports the process's resident memory taken by a window of 10,000
// calculated legs, and the UTF-8 size of the texts in its leg table.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QString>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "nav/nav.h"
#include "sheet/memory_view.h"
#include "sheet/sheet.h"
#include "ui/etappitaulukko.h"
#include "ui/maskedit.h"
#include "ui/paalomake.h"

namespace {

// The resident set of the process, in bytes, after the allocator has handed back what it
// holds free, so that only memory in use counts.
double Rss() {
  malloc_trim(0);
  std::ifstream statm("/proc/self/statm");
  long koko = 0, resident = 0;
  statm >> koko >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
}

void Asetus(Paalomake& w, const char* nimi, const char* teksti) {
  w.findChild<MaskEdit*>(QString::fromLatin1(nimi))->setMaskText(QString::fromUtf8(teksti));
}

QAbstractButton* Nappi(Paalomake& w, const char* nimi) {
  return w.findChild<QAbstractButton*>(QString::fromLatin1(nimi));
}

void Kasittele() {
  QApplication::sendPostedEvents();
  QApplication::processEvents();
}

// A shown main window holding a departure and `legs` accepted legs, four courses in turn,
// a current of 0.5 knots from 135°.
std::unique_ptr<Paalomake> Ikkuna(int64_t legs) {
  auto w = std::make_unique<Paalomake>();
  w->ohjain().setErrorBox(
      [](const QString&, const QString& text) { qFatal("error box: %s", qPrintable(text)); });
  w->show();
  Kasittele();
  Asetus(*w, "Lahtolatias", "59");
  Asetus(*w, "Lahtolatimin", "30,0");
  Asetus(*w, "Lahtolonas", "020");
  Asetus(*w, "Lahtolonmin", "15,0");
  sheet::Laskenta& s = w->laskenta();
  Dispatcher& d = w->ohjain();
  d.click(Nappi(*w, "Oklahto"));
  Asetus(*w, "Virsuruutu", "135");
  s.VirsuruutuExit();
  Asetus(*w, "Virnoruutu", "0,5");
  s.VirnoruutuExit();
  Asetus(*w, "Aikaruutu", "0045");
  Asetus(*w, "Matkaruutu", "06,5");
  Asetus(*w, "Eksymaruutu", "-3 ");
  Asetus(*w, "Erantoruutu", "8  ");
  const char* courses[] = {"045", "120", "200", "300"};
  QAbstractButton* ok = Nappi(*w, "Okarvotnappi");
  for (int64_t i = 0; i < legs; ++i) {
    Asetus(*w, "Kompassiruutu", courses[i % 4]);
    d.click(ok);
  }
  Kasittele();
  return w;
}

// The calculation run over rows that no run has filled in yet: a new window each time.
void BM_LaskeEnsimmainen(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto w = Ikkuna(state.range(0));
    QAbstractButton* laske = Nappi(*w, "Laskenappi");
    state.ResumeTiming();
    w->ohjain().click(laske);
    Kasittele();
    state.PauseTiming();
    w.reset();
    Kasittele();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The calculation run again over rows a run has already filled in.
void BM_LaskeUudelleen(benchmark::State& state) {
  auto w = Ikkuna(state.range(0));
  QAbstractButton* laske = Nappi(*w, "Laskenappi");
  w->ohjain().click(laske);
  Kasittele();
  for (auto _ : state) {
    w->ohjain().click(laske);
    Kasittele();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// One command after a calculation, timed; its opposite, untimed, puts the route back each
// time, so that every iteration starts from the same table.
void MittaaEdestakaisin(benchmark::State& state, const char* mitattava, const char* palauttava) {
  auto w = Ikkuna(state.range(0));
  Dispatcher& d = w->ohjain();
  QAbstractButton* tehda = Nappi(*w, mitattava);
  QAbstractButton* palauttaa = Nappi(*w, palauttava);
  d.click(Nappi(*w, "Laskenappi"));
  Kasittele();
  for (auto _ : state) {
    d.click(tehda);
    Kasittele();
    state.PauseTiming();
    d.click(palauttaa);
    Kasittele();
    state.ResumeTiming();
  }
}

// Accepting one more leg; undo takes it back.
void BM_HyvaksyEtappi(benchmark::State& state) {
  MittaaEdestakaisin(state, "Okarvotnappi", "Perunappi");
}

// Undo of the last leg; accepting it again restores the route.
void BM_Peru(benchmark::State& state) {
  MittaaEdestakaisin(state, "Perunappi", "Okarvotnappi");
}

// Finish after a calculation. The button switches itself off, so the command is run
// directly, as its click would.
void BM_Lopeta(benchmark::State& state) {
  auto w = Ikkuna(state.range(0));
  Dispatcher& d = w->ohjain();
  d.click(Nappi(*w, "Laskenappi"));
  Kasittele();
  sheet::Laskenta& s = w->laskenta();
  const Dispatcher::Handler lopeta{QStringLiteral("LopetanappiClick"),
                                   [&s] { s.LopetanappiClick(); }};
  for (auto _ : state) {
    d.run(lopeta);
    Kasittele();
  }
}

// For comparison in the same run: the calculation run over the same route in the sheet's
// in-memory view, the cost of the arithmetic and the number texts alone.
void BM_LaskeMuistissa(benchmark::State& state) {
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
  v.setText(sheet::Field::Aikaruutu, "0045");
  v.setText(sheet::Field::Matkaruutu, "06,5");
  v.setText(sheet::Field::Eksymaruutu, "-3 ");
  v.setText(sheet::Field::Erantoruutu, "8  ");
  const char* courses[] = {"045", "120", "200", "300"};
  for (int64_t i = 0; i < state.range(0); ++i) {
    v.setText(sheet::Field::Kompassiruutu, courses[i % 4]);
    s.OkarvotnappiClick();
  }
  for (auto _ : state) {
    s.LaskenappiClick();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Memory of the leg table: the resident memory that a calculated window of N legs takes
// beyond what a calculated window of none takes (its own backing store, widgets and the
// like), and the bytes the table's model holds, beside the UTF-8 size of the texts in its
// leg table. Counters in bytes.
void BM_Muisti(benchmark::State& state) {
  auto laskettu = [](int64_t legs) {
    auto w = Ikkuna(legs);
    w->ohjain().click(Nappi(*w, "Laskenappi"));
    Kasittele();
    return w;
  };
  for (auto _ : state) {
    laskettu(0).reset();  // fonts, styles and caches are paid for once, beforehand
    Kasittele();
    const double alussa = Rss();
    auto tyhja = laskettu(0);
    const double ennen = Rss();
    auto w = laskettu(state.range(0));
    const double jalkeen = Rss();
    const double rivit = (jalkeen - ennen) - (ennen - alussa);
    const sheet::View& v = w->laskenta().view();
    double tekstit = 0;
    for (int r = 0; r < v.rowCount(); ++r)
      for (int c = 0; c < sheet::kColumns; ++c) tekstit += static_cast<double>(v.cell(c, r).size());
    state.counters["rss_rivit"] = rivit;
    state.counters["tekstit_utf8"] = tekstit;
    state.counters["rss_per_tekstit"] = rivit / tekstit;
    // What the table's model holds for them, storage capacity included.
    const EtappiMalli* malli =
        w->findChild<Etappitaulukko*>(QStringLiteral("StringGrid1"))->malli();
    state.counters["malli_tavut"] = static_cast<double>(malli->varatutTavut());
    state.counters["malli_per_tekstit"] = static_cast<double>(malli->varatutTavut()) / tekstit;
    w.reset();
    tyhja.reset();
    Kasittele();
  }
}

BENCHMARK(BM_LaskeEnsimmainen)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LaskeUudelleen)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LaskeMuistissa)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HyvaksyEtappi)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Peru)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Lopeta)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Muisti)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  // The window is built on the offscreen platform unless another is asked for.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  nav::SetDecimalSeparator(',');
  // The offscreen platform's notices about window hints are not results.
  qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& msg) {
    if (type == QtFatalMsg || type == QtCriticalMsg) fprintf(stderr, "%s\n", qPrintable(msg));
  });
  int qtArgc = 1;
  QApplication app(qtArgc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
