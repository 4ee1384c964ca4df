// The fixture of the printed calculation through the real print system: one private CUPS
// scheduler for the whole run, its queue chosen in place of the print dialog, and the checks
// that a job printed or that nothing was printed.
#pragma once

#include <gtest/gtest.h>

#include <QPrinter>
#include <QString>
#include <QStringList>
#include <QThread>
#include <functional>
#include <string>

#include "pdf_text.h"
#include "print/printcommand.h"
#include "print/printout.h"
#include "private_cups.h"
#include "route.h"
#include "sheet/testing/expect_throws.h"

namespace print::testing {

inline const QString kQueue = "ruvelo-e2e";

// One scheduler for the whole run: the print system's client library reads CUPS_SERVER
// once per process.
inline PrivateCups& Cups() {
  static PrivateCups cups;
  return cups;
}
inline bool started = false;

class CupsEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { started = Cups().start(kQueue); }
  void TearDown() override { Cups().stop(); }
};

class PrintE2eTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Without its own scheduler the test must not print at all: it would reach the
    // machine's printers.
    ASSERT_TRUE(started) << "The private CUPS scheduler could not be started, so the "
                            "printout could not be checked through the print system:\n"
                         << Cups().error().toStdString();
  }
  void TearDown() override { SetPrintDialogStep({}); }

  // Chooses the private queue in place of the dialog; `then` runs once it is chosen.
  static void ChooseQueue(std::function<void(QPrinter&)> then = {}) {
    SetPrintDialogStep([then](QWidget*, QPrinter& printer) {
      printer.setPrinterName(kQueue);
      if (then) then(printer);
      return true;
    });
  }

  // The command fails with the message, the sheet stays as it was, and nothing reaches the
  // printer: the backend received no document (and, where the scheduler is there to ask,
  // it holds no job).
  static void ExpectNothingPrinted(Reitti& r, const std::string& message,
                                   bool schedulerThere = true) {
    const Ikkuna before = r.Nakyma();
    sheet::testing::ExpectThrows<EInOutError>([&] { Tulostalaskenta1Click(nullptr, r.laskenta); },
                                              message);
    EXPECT_EQ(r.Nakyma(), before);
    EXPECT_FALSE(PrintingInProgress());
    if (schedulerThere) ExpectNoJob();
    QThread::msleep(500);
    EXPECT_EQ(Cups().documents().join(", ").toStdString(), "");
  }
  static void ExpectNoJob() {
    EXPECT_EQ(Cups().jobs().join("\n").toStdString(), "") << Cups().logTail().toStdString();
  }

  // Prints the route on the private queue and gives the text of the document it received.
  static std::string PrintedText(Reitti& r) {
    ChooseQueue();
    Tulostalaskenta1Click(nullptr, r.laskenta);
    const QString doc = Cups().waitForDocument(1, 60);
    if (doc.isEmpty()) ADD_FAILURE() << "no document\n" << Cups().logTail().toStdString();
    return doc.isEmpty() ? std::string() : Squeezed(PdfText(doc));
  }
};

}  // namespace print::testing
