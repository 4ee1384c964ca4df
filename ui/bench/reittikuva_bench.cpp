// The route plot on long routes, on the offscreen platform: the update after a calculation
// (reading the route and drawing the first frame, after one leg more and when read all
// anew), one frame of panning and one of zooming (each the frame's drawing list and its
// painting into an image of the window's size), framed on the whole route and zoomed in on
// a part of it; the frame with the instruments' running leg and a full satellite track; and
// the plot's memory per leg.
#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "nav/nav.h"
#include "sheet/sheet.h"
#include "ui/maskedit.h"
#include "ui/paalomake.h"
#include "ui/reittikuva.h"

namespace {

constexpr int kLeveys = 1000, kKorkeus = 700;

void Asetus(Paalomake& w, const char* nimi, const char* teksti) {
  w.findChild<MaskEdit*>(QString::fromLatin1(nimi))->setMaskText(QString::fromUtf8(teksti));
}

QAbstractButton* Nappi(Paalomake& w, const char* nimi) {
  return w.findChild<QAbstractButton*>(QString::fromLatin1(nimi));
}

// A main window with `legs` calculated legs (four courses in turn, a current of 0.5 knots
// from 135°) and its route plot open.
struct Ikkuna {
  std::unique_ptr<Paalomake> w;
  Reittikuva* r = nullptr;
  explicit Ikkuna(int64_t legs) {
    w = std::make_unique<Paalomake>();
    w->ohjain().setErrorBox(
        [](const QString&, const QString& text) { qFatal("error box: %s", qPrintable(text)); });
    w->show();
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
    const char* courses[] = {"045", "120", "200", "300"};
    QAbstractButton* ok = Nappi(*w, "Okarvotnappi");
    for (int64_t i = 0; i < legs; ++i) {
      Asetus(*w, "Kompassiruutu", courses[i % 4]);
      d.click(ok);
    }
    d.click(Nappi(*w, "Laskenappi"));
    w->findChild<QAction*>(QStringLiteral("Reittikuva1"))->trigger();
    r = w->reittikuva();
    r->pohja()->resize(kLeveys, kKorkeus);
    QApplication::processEvents();
    r->pohja()->sovita();
  }
};

// One frame as the window paints it.
void Ruutu(Reittipohja& p, QImage& kuva) {
  const plot::Piirros d = p.piirros();
  QPainter maalari(&kuva);
  PiirraReittikuva(maalari, d, kLeveys, kKorkeus);
  benchmark::DoNotOptimize(kuva.constBits());
}

QImage Kuva() {
  return QImage(kLeveys, kKorkeus, QImage::Format_ARGB32_Premultiplied);
}

// The update after a navigator's calculation on a long route: one leg more accepted and the
// route calculated again (not timed), then the route read as the window reads it at the
// command's end, and the first frame. The plot window is hidden while the commands run, so
// that the reading the command's end would do is the one timed here.
void BM_PaivitysLaskennanJalkeen(benchmark::State& state) {
  Ikkuna ik(state.range(0));
  ik.r->hide();
  Dispatcher& d = ik.w->ohjain();
  QAbstractButton* ok = Nappi(*ik.w, "Okarvotnappi");
  QAbstractButton* laske = Nappi(*ik.w, "Laskenappi");
  Reittipohja& p = *ik.r->pohja();
  QImage kuva = Kuva();
  for (auto _ : state) {
    state.PauseTiming();
    d.click(ok);
    d.click(laske);
    state.ResumeTiming();
    p.reitti();
    Ruutu(p, kuva);
  }
  state.counters["etappeja"] = static_cast<double>(p.reitti().etapit().size());
}

// A route read for the first time, every leg's mark worked out (a calculation opened from
// a file, or the plot's first reading), and its first frame.
void BM_EnsimmainenLuku(benchmark::State& state) {
  Ikkuna ik(state.range(0));
  QImage kuva = Kuva();
  for (auto _ : state) {
    plot::Reitti r;
    r.lue(ik.w->laskenta());
    plot::Kehys k(kLeveys, kKorkeus);
    k.sovita(r.alue());
    const plot::Piirros d = plot::Piirra(r, k, -1);
    QPainter maalari(&kuva);
    PiirraReittikuva(maalari, d, kLeveys, kKorkeus);
    benchmark::DoNotOptimize(kuva.constBits());
  }
}

// Zoomed in by `range(1)` steps of 1.25 from the whole route.
void Zoomaa(Reittipohja& p, int64_t askeleet) {
  p.sovita();
  for (int64_t i = 0; i < askeleet; ++i) p.zoomaa(1.25);
}

void BM_SiirtoRuutu(benchmark::State& state) {
  Ikkuna ik(state.range(0));
  Reittipohja& p = *ik.r->pohja();
  Zoomaa(p, state.range(1));
  QImage kuva = Kuva();
  int suunta = 1;
  for (auto _ : state) {
    p.siirra(5 * suunta, 3 * suunta);
    suunta = -suunta;
    Ruutu(p, kuva);
  }
  // What one frame draws.
  const plot::Piirros d = p.piirros();
  state.counters["jalki"] = static_cast<double>(d.maajalki.size());
  state.counters["rakenteet"] = static_cast<double>(d.vesi.size());
  state.counters["paikat"] = static_cast<double>(d.paikat.size());
}

// The frame's drawing list alone, without painting.
void BM_PiirrosLista(benchmark::State& state) {
  Ikkuna ik(state.range(0));
  Reittipohja& p = *ik.r->pohja();
  Zoomaa(p, state.range(1));
  for (auto _ : state) {
    p.siirra(1, 1);
    benchmark::DoNotOptimize(p.piirros());
  }
}

void BM_ZoomausRuutu(benchmark::State& state) {
  Ikkuna ik(state.range(0));
  Reittipohja& p = *ik.r->pohja();
  Zoomaa(p, state.range(1));
  QImage kuva = Kuva();
  bool sisaan = true;
  for (auto _ : state) {
    p.zoomaa(sisaan ? 1.25 : 0.8, QPointF(kLeveys * 0.4, kKorkeus * 0.6));
    sisaan = !sisaan;
    Ruutu(p, kuva);
  }
}

// What the instruments add, once a second: the running leg and a full satellite track (the
// store's 8193 points, along the route) fetched, the fit following them, and the frame.
void BM_ElavaRuutu(benchmark::State& state) {
  Ikkuna ik(state.range(0));
  Reittipohja& p = *ik.r->pohja();
  const sheet::Laskenta& l = ik.w->laskenta();
  const int n = static_cast<int>(state.range(0));
  plot::Elava e;
  e.etappi = true;
  e.alku = {l.PisteLati(n), l.PisteLongi(n)};
  e.paikka = {l.PisteLati(n) + 0.05, l.PisteLongi(n) + 0.05};
  for (int i = 0; i < 8193; ++i) {
    const int r = static_cast<int>(static_cast<int64_t>(i) * n / 8192);
    e.satelliitti.push_back({l.PisteLati(r) + 0.01, l.PisteLongi(r) - 0.01});
  }
  p.asetaElava([&e] { return e; });
  p.sovita();
  QImage kuva = Kuva();
  for (auto _ : state) {
    p.elavaMuuttui();
    Ruutu(p, kuva);
  }
  state.counters["satelliittipisteita"] = static_cast<double>(p.piirros().satelliitti.size());
}

// The route's storage and the largest drawing list (the whole route framed), per leg.
void BM_Muisti(benchmark::State& state) {
  Ikkuna ik(state.range(0));
  Reittipohja& p = *ik.r->pohja();
  p.sovita();
  double reitti = 0, piirros = 0;
  for (auto _ : state) {
    reitti = static_cast<double>(p.reitti().tavut());
    const plot::Piirros d = p.piirros();
    piirros = static_cast<double>(
        d.maajalki.capacity() * sizeof(plot::Piste) + d.osat.capacity() * sizeof(std::size_t) +
        (d.vesi.capacity() + d.virta.capacity()) * sizeof(plot::Jana) +
        (d.merkit.capacity() + d.paikat.capacity()) * sizeof(plot::Piste) +
        d.nimiot.capacity() * sizeof(plot::Nimio));
  }
  const double n = static_cast<double>(state.range(0));
  state.counters["reitti_tavua_etappi"] = reitti / n;
  state.counters["piirros_tavua_etappi"] = piirros / n;
}

BENCHMARK(BM_PaivitysLaskennanJalkeen)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EnsimmainenLuku)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SiirtoRuutu)->Args({10000, 0})->Args({10000, 12})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PiirrosLista)->Args({10000, 0})->Args({10000, 12})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZoomausRuutu)->Args({10000, 0})->Args({10000, 12})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ElavaRuutu)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Muisti)->Arg(10000)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  nav::SetDecimalSeparator(',');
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
