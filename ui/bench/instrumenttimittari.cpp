// The instruments measured at the real program: the program's own start-up (as its entry
// starts it, with the calculation's journal), a departure, and then one of
//
//   generoi FILE HOURS RATE   writes a recording of HOURS hours, RATE sentences a second
//                             of each of six types (HDG, VHW, VLW, RMC, GGA, ZDA), sailing
//                             10 kn on a course altered every 100 minutes (no window)
//   toisto FILE LEGS          replays the recording as fast as possible (file:FILE:max) into
//                             the window, closes the last leg ("Päätä etappi") and writes
//                             the legs' field texts to LEGS; prints the replay's wall and
//                             CPU time and the memory before and after
//   kasin LEGS                enters the legs of LEGS through the command runner as typed
//                             legs are, with "Laske"; prints the memory before and after
//   viive PORT SECONDS OUT    listens on udp:PORT for SECONDS seconds and appends a line
//                             "<CLOCK_MONOTONIC ns> <text>" to OUT each time the panel's
//                             heading label is painted with a text it had not shown before
//
// Memory: VmRSS (after the allocator has handed back what it holds free) and VmHWM from
// /proc/self/status, in KiB. Run by scripts/bench-instrumentit.
#include <malloc.h>
#include <time.h>
#include <unistd.h>
#include <sys/resource.h>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QLabel>
#include <QTimer>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "instrumentit/nmea.h"
#include "lahteet/lahdemaaritys.h"
#include "nav/errors.h"
#include "sheet/komentaja.h"
#include "sheet/view.h"
#include "ui/dispatcher.h"
#include "ui/instrumenttiohjain.h"
#include "ui/kaynnistys.h"
#include "ui/maskedit.h"
#include "ui/paalomake.h"
#include "ui/paivakirjanpito.h"

namespace {

// The process's memory figure `nimi` ("VmRSS", "VmHWM") in KiB.
long Muisti(const char* nimi) {
  std::ifstream in("/proc/self/status");
  std::string rivi;
  const std::string alku = std::string(nimi) + ":";
  while (std::getline(in, rivi))
    if (rivi.starts_with(alku)) return std::stol(rivi.substr(alku.size()));
  return -1;
}

void Tulosta(const char* mita) {
  malloc_trim(0);
  std::printf("%s VmRSS %ld KiB VmHWM %ld KiB\n", mita, Muisti("VmRSS"), Muisti("VmHWM"));
}

double Cpu() {
  rusage r{};
  getrusage(RUSAGE_SELF, &r);
  return static_cast<double>(r.ru_utime.tv_sec + r.ru_stime.tv_sec) +
         static_cast<double>(r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e6;
}

void Kasittele() {
  QApplication::sendPostedEvents();
  QApplication::processEvents();
}

// The departure 59°50,0'N 024°50,0'E accepted, as typed.
void Lahto(Paalomake& w) {
  const auto aseta = [&](const char* nimi, const char* teksti) {
    w.findChild<MaskEdit*>(QString::fromLatin1(nimi))->setMaskText(QString::fromUtf8(teksti));
  };
  aseta("Lahtolatias", "59");
  aseta("Lahtolatimin", "50,0");
  aseta("Lahtolonas", "024");
  aseta("Lahtolonmin", "50,0");
  w.ohjain().click(w.findChild<QAbstractButton*>(QStringLiteral("Oklahto")));
  Kasittele();
}

// ---------------------------------------------------------------------------------------
// The recording: six sentence types, RATE times a second each, the ship at 10 kn.

int Generoi(const char* polku, double tunnit, int taajuus) {
  std::FILE* f = std::fopen(polku, "wb");
  if (!f) return 1;
  std::string ulos(instrumentit::kRecordingHeader);
  ulos += '\n';
  constexpr double kNopeus = 10;                                 // kn
  const double kurssit[] = {70, 160, 250, 340, 30, 200, 110};  // altered every 100 min
  double lati = 59 + 50.0 / 60, longi = 24 + 50.0 / 60, loki = 1234.5;
  const long askelia = std::lround(tunnit * 3600 * taajuus);
  const double dt = 1.0 / taajuus;
  char b[160];
  const auto lause = [&](const char* muoto, auto... a) {
    std::snprintf(b, sizeof b, muoto, a...);
    return instrumentit::WithChecksum(b);
  };
  const auto paikka = [](double x, int leveys, char* ulos, char plus, char miinus, char* p) {
    const double a = std::abs(x);
    const int aste = static_cast<int>(a);
    std::snprintf(ulos, 24, "%0*d%07.4f", leveys, aste, (a - aste) * 60);
    *p = x >= 0 ? plus : miinus;
  };
  for (long i = 0; i < askelia; ++i) {
    const double t = static_cast<double>(i) * dt;
    const double kurssi = kurssit[static_cast<std::size_t>(t / 6000) % 7];
    const double r = kurssi * std::numbers::pi / 180;
    lati += kNopeus * dt / 3600 * std::cos(r) / 60;
    longi += kNopeus * dt / 3600 * std::sin(r) / 60 / std::cos(lati * std::numbers::pi / 180);
    loki += kNopeus * dt / 3600;
    const double kello = std::fmod(8 * 3600 + t, 86400);
    const int h = static_cast<int>(kello / 3600), m = static_cast<int>(kello / 60) % 60;
    const double s = std::fmod(kello, 60);
    char la[24], lo[24], ns = 'N', ew = 'E';
    paikka(lati, 2, la, 'N', 'S', &ns);
    paikka(longi, 3, lo, 'E', 'W', &ew);
    // The compass reads the true course less a deviation of 2°E and a variation of 8°E.
    const double kompassi = std::fmod(kurssi - 10 + 360, 360);
    const std::string lauseet[] = {
        lause("HCHDG,%05.1f,2.0,E,8.0,E", kompassi),
        lause("VWVHW,%05.1f,T,%05.1f,M,%.2f,N,%.2f,K", kurssi, std::fmod(kurssi - 8 + 360, 360),
              kNopeus, kNopeus * 1.852),
        lause("VWVLW,%.2f,N,%.2f,N", loki, loki - 1234.5),
        lause("GPRMC,%02d%02d%05.2f,A,%s,%c,%s,%c,%.1f,%.1f,161226,,,A", h, m, s, la, ns, lo, ew,
              kNopeus, kurssi),
        lause("GPGGA,%02d%02d%05.2f,%s,%c,%s,%c,1,08,0.9,12.0,M,18.0,M,,", h, m, s, la, ns, lo,
              ew),
        lause("GPZDA,%02d%02d%05.2f,16,12,2026,,", h, m, s),
    };
    for (const std::string& l : lauseet) instrumentit::AppendRecordedLine(ulos, t, l);
    if (ulos.size() > (1 << 20)) {
      std::fwrite(ulos.data(), 1, ulos.size(), f);
      ulos.clear();
    }
  }
  std::fwrite(ulos.data(), 1, ulos.size(), f);
  return std::fclose(f) == 0 ? 0 : 1;
}

// ---------------------------------------------------------------------------------------

int Toisto(Paalomake& w, const char* polku, const char* etappitiedosto) {
  Lahto(w);
  Tulosta("before");
  Instrumenttiohjain& ohjain = w.instrumentit();
  std::vector<instrumentit::Muodostettu> etapit;
  QObject::connect(&ohjain, &Instrumenttiohjain::etappiAnnettu,
                   [&](const instrumentit::Muodostettu& e) { etapit.push_back(e); });
  const double cpu0 = Cpu();
  QElapsedTimer seina;
  seina.start();
  if (!w.avaaInstrumentit(lahteet::LueLahde(std::string("file:") + polku + ":max"))) return 1;
  while (ohjain.lahde()->tila() != lahteet::Lahde::Tila::Suljettu || ohjain.odottavat() > 0)
    QApplication::processEvents(QEventLoop::WaitForMoreEvents);
  ohjain.paataEtappi();
  Kasittele();
  const double aika = static_cast<double>(seina.nsecsElapsed()) / 1e9;
  std::printf("replay %.2f s wall, %.2f s CPU, %zu legs\n", aika, Cpu() - cpu0, etapit.size());
  Tulosta("after");
  std::ofstream ulos(etappitiedosto);
  for (const auto& e : etapit) {
    for (const auto& [kentta, teksti] : e.kentat) ulos << static_cast<int>(kentta) << '=' << teksti << '\t';
    ulos << '\n';
  }
  return ulos ? 0 : 1;
}

int Kasin(Paalomake& w, const char* etappitiedosto) {
  Lahto(w);
  Tulosta("before");
  std::ifstream in(etappitiedosto);
  std::string rivi;
  int n = 0;
  while (std::getline(in, rivi)) {
    std::vector<std::pair<sheet::Field, std::string>> kentat;
    std::istringstream osat(rivi);
    std::string osa;
    while (std::getline(osat, osa, '\t')) {
      const auto yhtasuuri = osa.find('=');
      if (yhtasuuri == std::string::npos) continue;
      kentat.emplace_back(static_cast<sheet::Field>(std::stoi(osa.substr(0, yhtasuuri))),
                          osa.substr(yhtasuuri + 1));
    }
    sheet::Komentaja& k = w.komentaja();
    w.ohjain().run(Dispatcher::Handler{QStringLiteral("Instrumenttietappi"), [&] {
                                         k.AjaEtappi(kentat);
                                         if (k.Kaytettavissa().komento(sheet::Command::Laskenappi))
                                           k.Aja(sheet::Toiminto::LaskenappiClick);
                                       }});
    Kasittele();
    ++n;
  }
  std::printf("typed %d legs\n", n);
  Tulosta("after");
  return 0;
}

// Appends the heading label's text each time it is painted with a text not shown before.
class Maalausvahti : public QObject {
 public:
  Maalausvahti(QLabel* l, std::FILE* f) : l_(l), f_(f) { l->installEventFilter(this); }
  bool eventFilter(QObject* o, QEvent* e) override {
    if (o == l_ && e->type() == QEvent::Paint && l_->text() != viimeinen_) {
      viimeinen_ = l_->text();
      timespec ts{};
      clock_gettime(CLOCK_MONOTONIC, &ts);
      std::fprintf(f_, "%lld %s\n", static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec,
                   viimeinen_.toUtf8().constData());
      std::fflush(f_);
    }
    return false;
  }

 private:
  QLabel* l_;
  std::FILE* f_;
  QString viimeinen_;
};

int Viive(Paalomake& w, const char* portti, double sekunnit, const char* polku) {
  std::FILE* f = std::fopen(polku, "a");
  if (!f) return 1;
  if (!w.avaaInstrumentit(lahteet::LueLahde(std::string("udp:") + portti))) return 1;
  Maalausvahti vahti(w.findChild<QLabel*>(QStringLiteral("Instrumenttisuunta")), f);
  QTimer::singleShot(static_cast<int>(sekunnit * 1000), &w, [&] { w.close(); });
  std::printf("ready\n");
  std::fflush(stdout);
  QApplication::exec();
  std::printf("CPU %.3f s\n", Cpu());
  return std::fclose(f) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char* argv[]) {
  const std::vector<std::string> a(argv + 1, argv + argc);
  if (a.size() == 4 && a[0] == "generoi") return Generoi(argv[2], std::stod(a[2]), std::stoi(a[3]));
  static int qtArgc = 1;
  QApplication app(qtArgc, argv);
  const std::unique_ptr<Paalomake> w = Kaynnista(app);
  new Paivakirjanpito(*w, journal::Tilakansio());
  w->ohjain().setErrorBox([](const QString&, const QString& text) {
    std::fprintf(stderr, "error box: %s\n", qPrintable(text));
  });
  Kasittele();
  if (a.size() == 3 && a[0] == "toisto") return Toisto(*w, argv[2], argv[3]);
  if (a.size() == 2 && a[0] == "kasin") return Kasin(*w, argv[2]);
  if (a.size() == 4 && a[0] == "viive") return Viive(*w, argv[2], std::stod(a[2]), argv[4]);
  std::fprintf(stderr,
               "instrumenttimittari generoi FILE HOURS RATE | toisto FILE LEGS | kasin LEGS | "
               "viive PORT SECONDS OUT\n");
  return 2;
}
