// The toolkit's own questions to the print scheduler while the print command runs: the print
// dialog's list of queues, and the chosen queue and its options when the dialog is confirmed.
// The toolkit asks them on the window's thread through libcups' default connection, which
// waits a minute for each answer with no way to stop it: a scheduler that stopped answering
// while the dialog was open froze the window for minutes once the dialog was confirmed.
#pragma once

#include <chrono>

namespace print {

// While it lives (on the window's thread), the toolkit's questions are bounded: while one
// waits for the scheduler, the window's events other than input run (it repaints, it can be
// moved); once the scheduler has been silent for `limit`, the question gives up, and so does
// every later one at once, and SchedulerFellSilent() says so. Without libcups, or without
// a connection to the scheduler, nothing changes. Afterwards the default connection waits
// as long as libcups itself would.
class BoundedToolkitQueries {
 public:
  explicit BoundedToolkitQueries(std::chrono::milliseconds limit);
  ~BoundedToolkitQueries();
  BoundedToolkitQueries(const BoundedToolkitQueries&) = delete;
  BoundedToolkitQueries& operator=(const BoundedToolkitQueries&) = delete;
};

// Whether a question of the toolkit gave up on a silent scheduler since the bound was set.
bool SchedulerFellSilent();

}  // namespace print
