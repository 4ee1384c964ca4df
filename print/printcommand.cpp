#include "print/printcommand.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QString>
#include <optional>
#include <utility>

#include "print/printercanvas.h"
#include "print/printout.h"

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

class QtPrintSystem : public PrintSystem {
 public:
  explicit QtPrintSystem(QWidget* parent) : parent_(parent), printer_(QPrinter::HighResolution) {
    const QString& last = LastPrinterName();
    if (!last.isEmpty() && QPrinterInfo::availablePrinterNames().contains(last)) {
      printer_.setPrinterName(last);
    }
  }

  bool chooseInDialog() override {
    const PrintDialogStep step = DialogStep();  // a copy: the step may replace itself
    const bool confirmed = step ? step(parent_, printer_) : StandardPrintDialog(parent_, printer_);
    if (confirmed && printer_.outputFormat() == QPrinter::NativeFormat) {
      LastPrinterName() = printer_.printerName();
    }
    return confirmed;
  }

  Canvas* beginJob() override {
    // The job has no document name. The copies chosen are the printer's settings: the
    // document is written once.
    printer_.setDocName(QString());
    canvas_.emplace(printer_);
    if (!canvas_->begin()) {
      canvas_.reset();
      return nullptr;
    }
    return &*canvas_;
  }

 private:
  QWidget* parent_;
  QPrinter printer_;
  std::optional<PrinterCanvas> canvas_;  // declared after the printer: ended before it goes
};

}  // namespace

void SetPrintDialogStep(PrintDialogStep step) {
  DialogStep() = std::move(step);
}

void SetUpPrintDialog(QPrintDialog& dialog) {
  dialog.setOptions(QAbstractPrintDialog::PrintShowPageSize |
                    QAbstractPrintDialog::PrintCollateCopies);
  dialog.setPrintRange(QAbstractPrintDialog::AllPages);
}

bool StandardPrintDialog(QWidget* parent, QPrinter& printer) {
  QPrintDialog dialog(&printer, parent);
  SetUpPrintDialog(dialog);
  return dialog.exec() == QDialog::Accepted;
}

void Tulostalaskenta1Click(QWidget* parent, const sheet::Laskenta& sheet) {
  const Tuloste tuloste = Tilannekuva(sheet);
  QtPrintSystem system(parent);
  Tulosta(tuloste, system);
}

}  // namespace print
