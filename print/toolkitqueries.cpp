#include "print/toolkitqueries.h"

#include <cups/http.h>
#include <dlfcn.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>

namespace print {
namespace {

using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::milliseconds;

// How often libcups asks, while an answer does not come, whether to go on waiting.
constexpr double kStepSeconds = 0.25;
constexpr Milliseconds kStep(250);
// How long libcups itself waits for an answer on its default connection.
constexpr Milliseconds kLibcupsWait(60000);

// The two calls of libcups the bound needs: the window thread's default connection (the one
// the toolkit's calls use; not in libcups' headers, but exported by every libcups 2) and the
// setting of its wait.
struct DefaultConnection {
  http_t* (*connection)() = nullptr;
  decltype(&httpSetTimeout) setTimeout = nullptr;
};

const DefaultConnection* Libcups() {
  static const DefaultConnection* const loaded = []() -> const DefaultConnection* {
    void* library = ::dlopen("libcups.so.2", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return nullptr;
    static DefaultConnection cups;
    cups.connection = reinterpret_cast<http_t* (*)()>(::dlsym(library, "_cupsConnect"));
    cups.setTimeout =
        reinterpret_cast<decltype(&httpSetTimeout)>(::dlsym(library, "httpSetTimeout"));
    return cups.connection && cups.setTimeout ? &cups : nullptr;
  }();
  return loaded;
}

// The window thread's only: libcups calls back on the thread that waits, and the default
// connection is that thread's own.
struct Wait {
  bool bounded = false;
  Milliseconds limit{2000};
  bool silent = false;
  bool running = false;  // the window's events are running from a callback
  Clock::time_point lastCall{};
  Clock::time_point since{};
};

Wait& State() {
  static Wait wait;
  return wait;
}

// libcups asks, after every step without an answer, whether to go on waiting.
int StillWaiting(http_t*, void*) {
  Wait& w = State();
  const Clock::time_point now = Clock::now();
  // A call more than a step and a half after the last one: a new wait, begun a step ago.
  if (now - w.lastCall > kStep * 3 / 2) w.since = now - kStep;
  w.lastCall = now;
  if (!w.bounded) return now - w.since < kLibcupsWait ? 1 : 0;
  if (now - w.since >= w.limit) w.silent = true;
  // The window repaints meanwhile, as it does while the program's own hand-over waits: its
  // pending events other than input, and the repaints they ask for.
  if (!w.running && QCoreApplication::instance() &&
      QThread::currentThread() == QCoreApplication::instance()->thread()) {
    w.running = true;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    QCoreApplication::sendPostedEvents();
    w.running = false;
    w.lastCall = Clock::now();  // the time spent on the events is no silence of its own
  }
  // Once silent, every question gives up at its first step.
  return w.silent ? 0 : 1;
}

}  // namespace

BoundedToolkitQueries::BoundedToolkitQueries(Milliseconds limit) {
  Wait& w = State();
  w.bounded = true;
  w.limit = limit;
  w.silent = false;
  w.lastCall = {};
  const DefaultConnection* cups = Libcups();
  if (cups == nullptr) return;
  // Connects when there is no connection yet (the scheduler has just answered the
  // program); the setting stays with the connection for as long as libcups keeps it.
  if (http_t* http = cups->connection())
    cups->setTimeout(http, kStepSeconds, &StillWaiting, nullptr);
}

BoundedToolkitQueries::~BoundedToolkitQueries() {
  State().bounded = false;
  State().silent = false;
}

bool SchedulerFellSilent() {
  const Wait& w = State();
  return w.bounded && w.silent;
}

}  // namespace print
