// A print job for a CUPS queue that the program writes itself: the document goes, every
// write checked, into a PDF file of its own in the temporary folder, and is handed to the
// scheduler whole when the job ends, with the settings the print dialog chose. A job that
// cannot be handed over whole is reported; none is lost in silence.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "print/printercanvas.h"

class QPrinter;
class QWidget;

namespace print {

// The options the job of `printer` is handed over with, in order: the paper, the copies
// and their collation, the sides, the orientation and the print dialog's own job options,
// except a page set or page range: the printout is always printed whole.
std::vector<std::pair<std::string, std::string>> SpoolOptions(const QPrinter& printer);

// Starts a job for the CUPS queue chosen in `printer`, on a page of the same size, margins
// and resolution: nullptr when no queue is chosen or the document cannot be drawn on;
// throws EInOutError when the document cannot be created in the temporary folder. The
// canvas's end() finishes the document, checks that it is whole and hands it over away from
// the window's thread, with a note over `parent` that can cancel it when it takes longer
// than a moment; it answers false, with failure() saying why, when the job could not be
// handed over whole, or the scheduler did not confirm that the job holds the document.
std::unique_ptr<PrinterCanvas> BeginSpooledJob(const QPrinter& printer, QWidget* parent);

// Whether the scheduler answers a question within the time given for an answer (a second
// or two): Absent when there is no scheduler to connect to at all.
enum class SchedulerState { Answers, Silent, Absent };
SchedulerState AskScheduler(QWidget* parent);
// The message for a scheduler that does not answer.
std::string SchedulerSilentMessage();

// How long the scheduler may stay silent before the print dialog (`answer`) and at any step
// of the hand-over (`handOver`); 2 s and 10 s unless set.
void SetSchedulerTimeouts(std::chrono::milliseconds answer, std::chrono::milliseconds handOver);
// The time given for an answer.
std::chrono::milliseconds SchedulerAnswerTimeout();

}  // namespace print
