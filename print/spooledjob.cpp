#include "print/spooledjob.h"

#include <QFile>
#include <QPageLayout>
#include <QPrintEngine>
#include <QPrinter>
#include <atomic>
#include <optional>

#include "print/errors.h"
#include "print/handoverthread.h"
#include "print/ippexchange.h"
#include "print/pdfkirjoitin.h"
#include "print/spoolfile.h"
#include "print/textdevice.h"

namespace print {
namespace {

using namespace spool;

// The job options that the print dialog sets on Qt's CUPS print engine, as a list of names
// and values (Qt's own property key for them).
constexpr auto kDialogJobOptions = QPrintEngine::PrintEnginePropertyKey(0xfe00);

// Options that would leave pages of the printout out.
bool LeavesPagesOut(const QString& option) {
  return option == "page-set" || option == "page-ranges";
}

// The canvas of a job: the document is drawn by the checked PDF writer into a spool file of
// its own in the temporary folder, removed when the canvas goes.
class SpooledCanvas : private PdfKirjoitin, public PrinterCanvas {
 public:
  SpooledCanvas(const QPrinter& printer, QWidget* parent)
      : PrinterCanvas(static_cast<QPagedPaintDevice&>(kirjoitin())),
        parent_(parent),
        queue_(printer.printerName().section('/', 0, 0).toStdString()),
        options_(SpoolOptions(printer)) {
    kirjoitin().setResolution(printer.resolution());
    kirjoitin().setPageLayout(printer.pageLayout());
    kirjoitin().setTitle(printer.docName());
  }

  // Creates the document; false, with error(), when it cannot be.
  bool create() { return Luo(QFile::encodeName(TemporaryFolder()).toStdString() + "/ruvelo-"); }
  int error() const { return virhe(); }

  // A document that could no longer be written stops the printout at the page it failed on.
  bool newPage() override {
    const bool ok = PrinterCanvas::newPage();
    if (epaonnistunut()) {
      failure_ = DocumentNotWritten(virhe());
      return false;
    }
    return ok;
  }

  bool end() override {
    const bool drawn = PrinterCanvas::end();
    if (const std::optional<int> error = Valmis()) {
      failure_ = DocumentNotWritten(*error);
      return false;
    }
    if (!drawn) return false;
    return handOver();
  }

  std::string failure() const override { return failure_; }

 private:
  // Hands the finished document to the scheduler away from the window's thread; the
  // window waits with its events running, and a note with a cancel button shows when it
  // takes longer than a moment.
  bool handOver() {
    const CupsLibrary* const library = Cups();
    if (library == nullptr) {
      failure_ = SchedulerUnreachable();
      return false;
    }
    HandOverOrder order{queue_, QFile::encodeName(kirjoitin().title()).toStdString(), polku(),
                        options_};
    std::atomic<bool> cancelled{false};
    std::string failure;
    OffTheWindowThread([&] { failure = HandOver(*library, order, cancelled); }, parent_,
                       &cancelled);
    failure_ = failure;
    return failure_.empty();
  }

  QWidget* parent_;
  std::string queue_;
  std::vector<std::pair<std::string, std::string>> options_;
  std::string failure_;
};

}  // namespace

std::vector<std::pair<std::string, std::string>> SpoolOptions(const QPrinter& printer) {
  std::vector<std::pair<std::string, std::string>> options;
  const QPageLayout layout = printer.pageLayout();
  options.emplace_back("media", layout.pageSize().key().toStdString());
  const int copies = printer.copyCount();
  if (copies > 1) {
    options.emplace_back("copies", std::to_string(copies));
    if (printer.collateCopies()) options.emplace_back("Collate", "True");
  }
  const bool portrait = layout.orientation() == QPageLayout::Portrait;
  switch (printer.duplex()) {
    case QPrinter::DuplexNone:
      options.emplace_back("sides", "one-sided");
      break;
    case QPrinter::DuplexAuto:
      options.emplace_back("sides", portrait ? "two-sided-long-edge" : "two-sided-short-edge");
      break;
    case QPrinter::DuplexLongSide:
      options.emplace_back("sides", "two-sided-long-edge");
      break;
    case QPrinter::DuplexShortSide:
      options.emplace_back("sides", "two-sided-short-edge");
      break;
  }
  if (!portrait) options.emplace_back("landscape", "");
  const QStringList dialog = printer.printEngine()->property(kDialogJobOptions).toStringList();
  for (qsizetype i = 0; i + 1 < dialog.size(); i += 2) {
    if (LeavesPagesOut(dialog[i])) continue;
    options.emplace_back(dialog[i].toStdString(), dialog[i + 1].toStdString());
  }
  return options;
}

std::unique_ptr<PrinterCanvas> BeginSpooledJob(const QPrinter& printer, QWidget* parent) {
  if (printer.printerName().isEmpty()) return nullptr;
  auto canvas = std::make_unique<SpooledCanvas>(printer, parent);
  if (!canvas->create()) throw EInOutError(kIoPrintFailed, DocumentNotWritten(canvas->error()));
  if (!canvas->begin()) return nullptr;
  return canvas;
}

SchedulerState AskScheduler(QWidget* parent) {
  const CupsLibrary* const library = Cups();
  if (library == nullptr) return SchedulerState::Absent;
  SchedulerState state = SchedulerState::Absent;
  OffTheWindowThread([&] { state = Ask(*library); }, parent, nullptr);
  return state;
}

std::string SchedulerSilentMessage() {
  return SchedulerSilent();
}

}  // namespace print
