#include "print/printcommand.h"

#include <QComboBox>
#include <QEvent>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRadioButton>
#include <QString>
#include <memory>
#include <optional>
#include <utility>

#include "print/printercanvas.h"
#include "print/printout.h"
#include "print/spooledjob.h"
#include "print/textdevice.h"
#include "print/toolkitqueries.h"

namespace print {
namespace {

PrintDialogStep& DialogStep() {
  static PrintDialogStep step;
  return step;
}

// The printer chosen last, offered again by the next dialog.
QString& LastPrinterName() {
  static QString name;
  return name;
}

// A scheduler that fell silent while the toolkit asked it: nothing more is asked or handed
// over.
void ThrowIfSchedulerFellSilent() {
  if (SchedulerFellSilent()) throw EInOutError(kIoPrintFailed, SchedulerSilentMessage());
}

class QtPrintSystem : public PrintSystem {
 public:
  explicit QtPrintSystem(QWidget* parent) : parent_(parent), printer_(QPrinter::HighResolution) {
    const QString& last = LastPrinterName();
    if (!last.isEmpty() && QPrinterInfo::availablePrinterNames().contains(last)) {
      printer_.setPrinterName(last);
    }
  }

  bool chooseInDialog() override {
    ThrowIfSchedulerFellSilent();
    const PrintDialogStep step = DialogStep();  // a copy: the step may replace itself
    const bool confirmed = step ? step(parent_, printer_) : StandardPrintDialog(parent_, printer_);
    // The toolkit gave up asking about the queue chosen: nothing is handed over.
    if (confirmed) ThrowIfSchedulerFellSilent();
    if (confirmed && printer_.outputFormat() == QPrinter::NativeFormat) {
      LastPrinterName() = printer_.printerName();
    }
    return confirmed;
  }

  Canvas* beginJob() override {
    // The job has no document name. The copies chosen are the printer's settings: the
    // document is written once.
    printer_.setDocName(QString());
    canvas_.reset();
    if (printer_.outputFormat() == QPrinter::NativeFormat) {
      // A CUPS queue: the program writes the document and hands it over itself, so that a
      // job the scheduler does not take whole is reported.
      canvas_ = BeginSpooledJob(printer_, parent_);
    } else {
      canvas_ = std::make_unique<PrinterCanvas>(printer_);
      if (!canvas_->begin()) canvas_.reset();
    }
    return canvas_.get();
  }

 private:
  QWidget* parent_;
  QPrinter printer_;
  std::unique_ptr<PrinterCanvas> canvas_;  // declared after the printer: ended before it goes
};

// Keeps the print dialog's choices that would leave pages out hidden.
class WholePrintout : public QObject {
 public:
  static constexpr const char* kName = "ruvelo-whole-printout";
  explicit WholePrintout(QObject* parent) : QObject(parent) { setObjectName(kName); }

  static void hidePageChoices(QPrintDialog& dialog) {
    // The group of the print range (all pages, a range, a list of pages), and the page set.
    for (const char* name : {"gbPrintRange", "pageSetCombo", "pageSetLabel"}) {
      if (QWidget* w = dialog.findChild<QWidget*>(name)) w->hide();
    }
    if (auto* all = dialog.findChild<QRadioButton*>("printAll")) all->setChecked(true);
    if (auto* set = dialog.findChild<QComboBox*>("pageSetCombo")) set->setCurrentIndex(0);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show) {
      if (auto* dialog = qobject_cast<QPrintDialog*>(watched)) hidePageChoices(*dialog);
    }
    return QObject::eventFilter(watched, event);
  }
};

}  // namespace

void SetPrintDialogStep(PrintDialogStep step) {
  DialogStep() = std::move(step);
}

void SetUpPrintDialog(QPrintDialog& dialog) {
  dialog.setOptions(QAbstractPrintDialog::PrintShowPageSize |
                    QAbstractPrintDialog::PrintCollateCopies);
  dialog.setPrintRange(QAbstractPrintDialog::AllPages);
  // The printout is always printed whole: the dialog keeps its choices of a page range and
  // of odd or even pages (left to the print system) hidden. It shows them again each time
  // it is shown, so they are hidden again then.
  if (!dialog.findChild<QObject*>(WholePrintout::kName, Qt::FindDirectChildrenOnly)) {
    dialog.installEventFilter(new WholePrintout(&dialog));
  }
  WholePrintout::hidePageChoices(dialog);
}

bool StandardPrintDialog(QWidget* parent, QPrinter& printer) {
  QPrintDialog dialog(&printer, parent);
  SetUpPrintDialog(dialog);
  return dialog.exec() == QDialog::Accepted;
}

void Tulostalaskenta1Click(QWidget* parent, const sheet::Laskenta& sheet) {
  const Tuloste tuloste = Tilannekuva(sheet);
  // The printer and the dialog ask the scheduler, a minute for each answer by themselves: a
  // scheduler that has stopped answering would hang the window for minutes. It is asked
  // first, briefly.
  const SchedulerState scheduler = AskScheduler(parent);
  if (scheduler == SchedulerState::Silent) {
    throw EInOutError(kIoPrintFailed, SchedulerSilentMessage());
  }
  // The toolkit's own questions, from here on, wait no longer than the program's.
  std::optional<BoundedToolkitQueries> bounded;
  if (scheduler == SchedulerState::Answers) bounded.emplace(SchedulerAnswerTimeout());
  QtPrintSystem system(parent);
  Tulosta(tuloste, system);
}

}  // namespace print
