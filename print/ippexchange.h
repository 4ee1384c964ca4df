// The exchange with the CUPS scheduler over IPP, through libcups: the hand-over of a finished
// document and the question whether the scheduler answers. No call waits longer than the
// time given for an answer, nor past a cancel. Runs on any thread.
#pragma once

#include <atomic>
#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "print/cupslibrary.h"
#include "print/spooledjob.h"

namespace print::spool {

// What a job hands to the scheduler: all of it owned, so that the hand-over can run away
// from the window's thread while the window goes on.
struct HandOverOrder {
  std::string queue;
  std::string title;
  std::string path;  // the finished document
  std::vector<std::pair<std::string, std::string>> options;
};

// Hands the document to the scheduler: the queue is asked for, then a job on it, then the
// document, whole; then the scheduler confirms that the job holds it. A job whose document
// did not get through whole is cancelled. Empty when the job is in the scheduler's hands;
// otherwise the failure. Runs on any thread.
std::string HandOver(const CupsLibrary& cups, const HandOverOrder& order,
                     const std::atomic<bool>& cancelled);

// Whether the scheduler answers a question within the time given for an answer.
SchedulerState Ask(const CupsLibrary& cups);

// The messages for a scheduler that cannot be reached and for one that does not answer.
std::string SchedulerUnreachable();
std::string SchedulerSilent();

}  // namespace print::spool
