// Start-up benchmarks: ends the process as soon as a window has been shown on the screen
// and painted once, printing the process's CPU time and peak resident memory until then.
#pragma once

#include <sys/resource.h>

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <cstdio>
#include <cstdlib>

// Prints "<cpu µs> <peak rss KiB>": user plus system time of the whole process since it
// was started (the dynamic loader included) and its largest resident set.
inline void TulostaKaytto() {
  rusage r{};
  getrusage(RUSAGE_SELF, &r);
  const long us =
      (r.ru_utime.tv_sec + r.ru_stime.tv_sec) * 1000000L + r.ru_utime.tv_usec + r.ru_stime.tv_usec;
  std::printf("%ld %ld\n", us, r.ru_maxrss);
  std::fflush(stdout);
}

// Watches a shown window: after its first expose has been handled (the first frame
// painted), prints the figures and exits at once, without tearing anything down.
class EnsimmainenKuva : public QObject {
 public:
  explicit EnsimmainenKuva(QWidget& ikkuna) { ikkuna.windowHandle()->installEventFilter(this); }

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Expose && !nahty_) {
      nahty_ = true;
      // Queued, so that the expose's painting is done first.
      QTimer::singleShot(0, [] {
        TulostaKaytto();
        std::_Exit(0);
      });
    }
    return false;
  }

 private:
  bool nahty_ = false;
};
