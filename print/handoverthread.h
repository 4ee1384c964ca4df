// The window's wait for work done away from its thread: the hand-over of a print job, or the
// question whether the scheduler answers.
#pragma once

#include <atomic>
#include <functional>

class QWidget;

namespace print::spool {

// Runs `work` away from the window's thread and waits for it. Work that ends at once is
// waited for without running any event; beyond that, with the window's events running
// (painting, moving) but its input held back, and when it takes longer than a moment and
// can be cancelled, under a note with a cancel button.
void OffTheWindowThread(std::function<void()> work, QWidget* parent, std::atomic<bool>* cancelled);

}  // namespace print::spool
