// The printed calculation through the real print system: the print command, with the queue
// of a private CUPS scheduler chosen in place of the dialog, prints a finished route of
// several pages; the document the printer received is read back as text.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>
#include <string>

#include "pdf_text.h"
#include "print/printcommand.h"
#include "private_cups.h"
#include "route.h"

namespace print::testing {
namespace {

const QString kQueue = "ruvelo-e2e";

// One scheduler for the whole run: the print system's client library reads CUPS_SERVER
// once per process.
PrivateCups& Cups() {
  static PrivateCups cups;
  return cups;
}
bool started = false;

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
};

TEST_F(PrintE2eTest, QtListsThePrivateQueue) {
  const QStringList names = QPrinterInfo::availablePrinterNames();
  EXPECT_TRUE(names.contains(kQueue))
      << "Qt lists " << names.join(", ").toStdString()
      << "; without the queue, Qt's CUPS print support plugin (libcupsprintersupport.so, "
         "Debian package libqt6printsupport6) is missing";
}

TEST_F(PrintE2eTest, PrintDialogOffersTheQueueButNoPrintingToAFile) {
  QPrinter printer(QPrinter::HighResolution);
  QPrintDialog dialog(&printer);
  SetUpPrintDialog(dialog);
  dialog.show();
  QStringList choices;
  for (const QComboBox* box : dialog.findChildren<QComboBox*>()) {
    for (int i = 0; i < box->count(); ++i) choices << box->itemText(i);
  }
  dialog.reject();
  EXPECT_TRUE(choices.contains(kQueue)) << choices.join(", ").toStdString();
  for (const QString& choice : choices) {
    EXPECT_FALSE(choice.contains("File", Qt::CaseInsensitive)) << choice.toStdString();
  }
}

TEST_F(PrintE2eTest, FinishedRouteIsPrintedOnTheChosenQueue) {
  Reitti r;
  r.Valmis(40);
  const Ikkuna before = r.Nakyma();

  bool chosen = false;
  SetPrintDialogStep([&chosen](QWidget*, QPrinter& printer) {
    printer.setPrinterName(kQueue);
    printer.setCopyCount(2);
    chosen = printer.outputFormat() == QPrinter::NativeFormat && printer.printerName() == kQueue;
    return true;
  });
  Tulostalaskenta1Click(nullptr, r.laskenta);
  ASSERT_TRUE(chosen) << "Qt did not take the private queue as the printer";
  EXPECT_EQ(r.Nakyma(), before);

  QString copies;
  const QString doc = Cups().waitForDocument(1, 60, &copies);
  ASSERT_FALSE(doc.isEmpty()) << "the queue's backend received no document in 60 s\n"
                              << Cups().logTail().toStdString();
  EXPECT_EQ(copies.toStdString(), "2");  // the printer makes the copies

  const std::string raw = PdfText(doc);
  const std::string text = Squeezed(raw);
  // The document is written once, over more than one page, and has no page numbers.
  EXPECT_EQ(text.find("RUVELO (c) RUVELO-kehitystiimi"), text.rfind("RUVELO (c)")) << text;
  const auto pages = std::count(raw.begin(), raw.end(), '\f');
  EXPECT_GE(pages, 2) << text;

  // Title, headings, then every row in order, then the summary as the last text.
  const std::string head =
      "RUVELO (c) RUVELO-kehitystiimi aika matka KS eks er. so TS VS VN VM Latitudi Longitudi "
      "N:o SPS MPS NPS";
  std::size_t at = text.find(head);
  ASSERT_NE(at, std::string::npos) << text;
  at += head.size();
  for (int row = 0; row < r.view.rowCount(); ++row) {
    std::string cells;
    for (int c = 0; c < sheet::kColumns; ++c) {
      const std::string cell = r.view.cell(c, row);
      if (!cell.empty()) cells += " " + cell;
    }
    const std::size_t found = text.find(cells + " ", at);
    ASSERT_NE(found, std::string::npos) << "row " << row << ":" << cells << "\n" << text;
    EXPECT_EQ(found, at) << "row " << row << " does not follow the one before it";
    at = found + cells.size();
  }
  EXPECT_EQ(text.substr(at), " " + Squeezed(r.view.status()) + " ");
}

}  // namespace
}  // namespace print::testing

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new print::testing::CupsEnvironment);
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
