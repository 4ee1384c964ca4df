// The print command on Qt: the dialog's set-up, the printer canvas, and the command printing
// to a PDF printer chosen by an injected dialog step.
#include "print/printcommand.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTimer>
#include <string>

#include "pdf_text.h"
#include "print/printercanvas.h"
#include "print/textdevice.h"
#include "route.h"
#include "tab_stops.h"

namespace print::testing {
namespace {

// Each test gets a temporary folder of its own for its PDF files. A step given to
// SetPrintDialogStep is not bound to a test and may capture the fixture or a test's locals, so
// TearDown replaces it with an empty one before they are gone.
class PrintCommandTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir.isValid()); }
  void TearDown() override { SetPrintDialogStep({}); }

  // Chooses a PDF file as the printer, with two copies, without showing a dialog.
  void ChoosePdf(const QString& file, bool confirm = true) {
    // The step runs after ChoosePdf has returned, so file and confirm are captured by value. The
    // printer is set up even when confirm is false, so in the cancel test only the returned answer
    // can hold the job back.
    SetPrintDialogStep([this, file, confirm](QWidget*, QPrinter& printer) {
      ++dialogs;
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(file);
      printer.setCopyCount(2);
      return confirm;
    });
  }

  QTemporaryDir dir;
  int dialogs = 0;
};

TEST_F(PrintCommandTest, DialogOffersPrinterCopiesAndAllPagesOnly) {
  QPrinter printer;
  QPrintDialog dialog(&printer);
  SetUpPrintDialog(dialog);
  EXPECT_FALSE(dialog.testOption(QAbstractPrintDialog::PrintToFile));
  EXPECT_FALSE(dialog.testOption(QAbstractPrintDialog::PrintSelection));
  EXPECT_FALSE(dialog.testOption(QAbstractPrintDialog::PrintPageRange));
  EXPECT_FALSE(dialog.testOption(QAbstractPrintDialog::PrintCurrentPage));
  EXPECT_TRUE(dialog.testOption(QAbstractPrintDialog::PrintCollateCopies));
  EXPECT_EQ(dialog.printRange(), QAbstractPrintDialog::AllPages);
}

TEST_F(PrintCommandTest, FontIsTwelvePointsAtThePrintersResolution) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(dir.filePath("font.pdf"));
  PrinterCanvas canvas(printer);
  ASSERT_TRUE(canvas.begin());
  canvas.setFont("Times New Roman", 12);
  // A point is 1/72 inch: at 1200 dots per inch, 12 points are 12 * 1200 / 72 = 200 dots.
  const int dots = 12 * printer.logicalDpiY() / 72;
  EXPECT_EQ(canvas.font().pixelSize(), dots);
  const QString family = QFontInfo(canvas.font()).family();
  EXPECT_TRUE(family == "Times New Roman" || family == "Liberation Serif") << family.toStdString();
  // The bounds are loose because either font may be in use. With dots at 200, the height must lie
  // between 200 and 260 and the average width between 66 and 133, limits excluded.
  EXPECT_GT(canvas.charHeight(), dots);
  EXPECT_LT(canvas.charHeight(), dots * 13 / 10);
  EXPECT_GT(canvas.averageCharWidth(), dots / 3);
  EXPECT_LT(canvas.averageCharWidth(), dots * 2 / 3);
  EXPECT_EQ(canvas.printableWidth(), printer.width());
  canvas.drawText(0, 0, "RUVELO");
  EXPECT_TRUE(canvas.end());
}

TEST_F(PrintCommandTest, CanvasTellsTheFontItGotAndTheWidthThatFontDeclares) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(dir.filePath("face.pdf"));
  PrinterCanvas canvas(printer);
  ASSERT_TRUE(canvas.begin());
  canvas.setFont("Times New Roman", 12);
  const Canvas::FontFace face = canvas.fontFace();
  EXPECT_EQ(face.named, "Times New Roman");
  EXPECT_EQ(face.family, QFontInfo(canvas.font()).family().toStdString());
  // 200 is 12 points at 1200 dots per inch, the resolution of a HighResolution PDF printer.
  EXPECT_EQ(face.em, 200);
  // Both fonts declare their average width in 2048ths of the em: Times New Roman 821,
  // Liberation Serif 1163.
  const int declared = face.family == "Times New Roman" ? 80 : 114;
  // Scaled to an em of 200 and rounded: 821 * 200 / 2048 = 80.2 gives 80, and 1163 * 200 / 2048 =
  // 113.6 gives 114.
  EXPECT_EQ(canvas.averageCharWidth(), declared);
  // The width for tab stops must be 80 with either font: it belongs to the font asked for, even
  // where the substitute declares 114.
  EXPECT_EQ(TabCharWidth(canvas), 80);
  EXPECT_TRUE(canvas.end());
}

TEST_F(PrintCommandTest, TabStopsLieWhereTheNamedFontPutsThem) {
  Reitti r;
  r.Valmis(1);
  const QString file = dir.filePath("tabs.pdf");
  double left = -1;
  // This test needs its own step to read the left edge of the paint area, in points, from the very
  // printer the command draws on. It is read after the output format is set, and stays -1 if the
  // step never runs.
  SetPrintDialogStep([&](QWidget*, QPrinter& printer) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    left = printer.pageLayout().paintRect(QPageLayout::Point).left();
    return true;
  });
  Tulostalaskenta1Click(nullptr, r.laskenta);
  ExpectHeadingsOnTabStops(PdfWords(file), left);
}

TEST_F(PrintCommandTest, PrintsTheFinishedCalculationAndChangesNothing) {
  Reitti r;
  r.Valmis(3);
  const Ikkuna before = r.Nakyma();
  const QString file = dir.filePath("out.pdf");
  ChoosePdf(file);
  Tulostalaskenta1Click(nullptr, r.laskenta);
  EXPECT_EQ(dialogs, 1);
  EXPECT_EQ(r.Nakyma(), before);

  const std::string text = Squeezed(PdfText(file));
  EXPECT_NE(text.find("RUVELO (c) RUVELO-kehitystiimi aika matka KS eks er. so"), std::string::npos)
      << text;
  EXPECT_NE(text.find(Squeezed(r.view.status())), std::string::npos) << text;
  // Columns 10 and 11 are the latitude and longitude of row 3, and the 3 after them is the same
  // row's N:o cell.
  EXPECT_NE(text.find(r.view.cell(10, 3) + " " + r.view.cell(11, 3) + " 3 "), std::string::npos)
      << text;
  // The document is written once; the printer makes the copies.
  EXPECT_EQ(text.find("(c) RUVELO"), text.rfind("(c) RUVELO"));
}

TEST_F(PrintCommandTest, CancelPrintsNothing) {
  Reitti r;
  r.Valmis(1);
  const Ikkuna before = r.Nakyma();
  const QString file = dir.filePath("cancelled.pdf");
  ChoosePdf(file, false);
  Tulostalaskenta1Click(nullptr, r.laskenta);
  EXPECT_EQ(dialogs, 1);
  // The step had already put this file name on the printer, so a job begun in spite of the cancel
  // would leave the file behind.
  EXPECT_FALSE(QFile::exists(file));
  EXPECT_EQ(r.Nakyma(), before);
}

TEST_F(PrintCommandTest, PrinterThatCannotBeDrawnOn) {
  Reitti r;
  r.Valmis(1);
  // The folder does not exist, so the PDF cannot be opened. The dialog itself is confirmed, and
  // the failure comes only when the job is to begin.
  ChoosePdf(dir.filePath("no/such/folder/out.pdf"));
  try {
    Tulostalaskenta1Click(nullptr, r.laskenta);
    ADD_FAILURE() << "no failure";
  } catch (const EPrinter& e) {
    EXPECT_STREQ(e.what(), "Printer selected is not valid");
  }
}

TEST_F(PrintCommandTest, CommandRunFromAnEventDuringTheJobGetsPrintingInProgress) {
  Reitti r;
  r.Valmis(40);  // more than one page
  const QString file = dir.filePath("first.pdf");
  ChoosePdf(file);
  std::string nested = "not run";
  // A zero timer fires only when events are processed. No event loop runs in this test, so the
  // nested command can start only if the first one processes events during its job; otherwise
  // nested stays "not run".
  QTimer::singleShot(0, [&] {
    try {
      Tulostalaskenta1Click(nullptr, r.laskenta);
      nested = "printed";
    } catch (const EPrinter& e) {
      nested = e.what();
    }
  });
  Tulostalaskenta1Click(nullptr, r.laskenta);
  EXPECT_EQ(nested, "Printing in progress");
  EXPECT_EQ(dialogs, 2);  // the second command showed its dialog before it was refused
  // The summary is the last thing printed when there are no fixes, so finding it shows that the
  // first job went on to its end after the second was refused.
  EXPECT_NE(Squeezed(PdfText(file)).find(Squeezed(r.view.status())), std::string::npos);
}

}  // namespace
}  // namespace print::testing

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Qt's printer, dialog and font classes need the application object, so it is made before the
  // tests run and lives until they are done.
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
