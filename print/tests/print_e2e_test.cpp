// The printed calculation through the real print system: the print command, with the queue
// of a private CUPS scheduler chosen in place of the dialog, prints a finished route of
// several pages; the document the printer received is read back as text. A job that the
// print system cannot take whole fails the command with a message, and nothing comes out.
#include "print_e2e.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <string>

#include "fix_list.h"
#include "pdf_text.h"
#include "print/printcommand.h"
#include "print/spooledjob.h"
#include "private_cups.h"
#include "route.h"
#include "sheet/testing/expect_throws.h"
#include "sheet/testing/havaintoreitit.h"
#include "tab_stops.h"

namespace print::testing {
namespace {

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

// The fixes of a route reach the printer below the summary, a line each in row order, with
// the figures of the printout: the nine legs with fixes on rows 4 and 7, a fix at
// row 1, fixes across the 180th meridian. Without fixes the summary is the last text.
TEST_F(PrintE2eTest, FixesArePrintedBelowTheSummary) {
  int job = 0;
  for (const sheet::testing::Havaintoreitti& reitti : sheet::testing::Havaintoreitit()) {
    SCOPED_TRACE(reitti.nimi);
    Reitti r;
    sheet::testing::AjaHavaintoreitti(reitti, r.view, r.laskenta);
    const Tuloste tuloste = Tilannekuva(r.laskenta);
    ASSERT_EQ(tuloste.havainnot.size(), reitti.havainnot.size());
    ChooseQueue();
    Tulostalaskenta1Click(nullptr, r.laskenta);
    const QString doc = Cups().waitForDocument(++job, 60);
    ASSERT_FALSE(doc.isEmpty()) << Cups().logTail().toStdString();
    const std::string text = Squeezed(PdfText(doc));
    const std::string summary = " " + Squeezed(r.view.status());
    const std::size_t at = text.find(summary);
    ASSERT_NE(at, std::string::npos) << text;
    const std::string after = text.substr(at + summary.size());
    if (reitti.havainnot.empty()) {
      EXPECT_EQ(after, " ");
    } else {
      EXPECT_EQ(after, PrintedFixList(tuloste));
      for (const auto& fix : tuloste.havainnot) {
        EXPECT_NE(after.find(" " + fix[0] + " " + fix[1] + " " + fix[2] + " " + fix[3] + " "),
                  std::string::npos)
            << after;
      }
    }
  }
}

TEST_F(PrintE2eTest, QueueThatRejectsJobs) {
  ASSERT_TRUE(Cups().admin("cupsreject", {kQueue})) << Cups().error().toStdString();
  Reitti r;
  r.Valmis(2);
  ChooseQueue();
  ExpectNothingPrinted(r, "Tulostin ruvelo-e2e ei ota nyt töitä vastaan. Mitään ei tulostettu");

  // The job was closed: once the queue takes jobs again, the command prints.
  ASSERT_TRUE(Cups().admin("cupsaccept", {kQueue})) << Cups().error().toStdString();
  EXPECT_NE(PrintedText(r).find(Squeezed(r.view.status())), std::string::npos);
}

TEST_F(PrintE2eTest, SchedulerGoneAfterTheDialogWasConfirmed) {
  Reitti r;
  r.Valmis(2);
  ChooseQueue([](QPrinter&) { Cups().kill(); });
  ExpectNothingPrinted(r, "Tulostuspalveluun ei saatu yhteyttä. Mitään ei tulostettu", false);
  // Back again, the scheduler got no job, and the command prints.
  ASSERT_TRUE(Cups().restart()) << Cups().error().toStdString();
  ExpectNoJob();
  for (int i = 0; i < 50 && !QPrinterInfo::availablePrinterNames().contains(kQueue); ++i) {
    QThread::msleep(100);  // Qt asks the scheduler again
  }
  EXPECT_NE(PrintedText(r).find(Squeezed(r.view.status())), std::string::npos);
}

TEST_F(PrintE2eTest, QueueDeletedAfterTheDialogWasConfirmed) {
  Reitti r;
  r.Valmis(2);
  ChooseQueue([](QPrinter&) {
    if (!Cups().admin("lpadmin", {"-x", kQueue})) ADD_FAILURE() << Cups().error().toStdString();
  });
  ExpectNothingPrinted(r, "Tulostinta ruvelo-e2e ei löydy. Mitään ei tulostettu");
  // With the queue back, the command prints.
  ASSERT_TRUE(Cups().addQueue(kQueue)) << Cups().error().toStdString();
  EXPECT_NE(PrintedText(r).find(Squeezed(r.view.status())), std::string::npos);
}

TEST_F(PrintE2eTest, ClassOfQueuesIsPrintedToLikeAQueue) {
  ASSERT_TRUE(Cups().admin("lpadmin", {"-p", kQueue, "-c", "ruvelo-luokka"}))
      << Cups().error().toStdString();
  ASSERT_TRUE(Cups().admin("cupsaccept", {"ruvelo-luokka"})) << Cups().error().toStdString();
  ASSERT_TRUE(Cups().admin("cupsenable", {"ruvelo-luokka"})) << Cups().error().toStdString();
  Reitti r;
  r.Valmis(2);
  SetPrintDialogStep([](QWidget*, QPrinter& printer) {
    printer.setPrinterName("ruvelo-luokka");
    return true;
  });
  Tulostalaskenta1Click(nullptr, r.laskenta);
  const QString doc = Cups().waitForDocument(1, 60);
  ASSERT_FALSE(doc.isEmpty()) << Cups().logTail().toStdString();
  EXPECT_NE(Squeezed(PdfText(doc)).find(Squeezed(r.view.status())), std::string::npos);
}

TEST_F(PrintE2eTest, RefusalSaysTheSchedulersReason) {
  // A quota of one kilobyte a day: the first job takes it up, the next is refused.
  ASSERT_TRUE(Cups().admin("lpadmin",
                           {"-p", kQueue, "-o", "job-quota-period=86400", "-o", "job-k-limit=1"}))
      << Cups().error().toStdString();
  Reitti r;
  r.Valmis(2);
  ASSERT_NE(PrintedText(r).find(Squeezed(r.view.status())), std::string::npos);

  // The reason as CUPS's own lp command gives it for the same refusal.
  QTemporaryDir dir;
  QFile file(dir.filePath("doc.txt"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("RUVELO\n");
  file.close();
  QProcess lp;
  lp.setProcessChannelMode(QProcess::MergedChannels);
  lp.start("lp", {"-d", kQueue, file.fileName()});
  ASSERT_TRUE(lp.waitForFinished(30000));
  const QString said = QString::fromLocal8Bit(lp.readAll()).trimmed();
  const QString reason = said.section(": ", -1).chopped(said.endsWith('.') ? 1 : 0);
  ASSERT_FALSE(reason.isEmpty()) << said.toStdString();
  ASSERT_NE(lp.exitCode(), 0) << "lp printed despite the quota: " << said.toStdString();

  ChooseQueue();
  const Ikkuna before = r.Nakyma();
  sheet::testing::ExpectThrows<EInOutError>(
      [&] { Tulostalaskenta1Click(nullptr, r.laskenta); },
      "Tulostin ruvelo-e2e ei ottanut tulostetta vastaan (tulostuspalvelun virhe 0x0404: " +
          reason.toStdString() + "). Mitään ei tulostettu");
  EXPECT_EQ(r.Nakyma(), before);
  EXPECT_EQ(Cups().jobs().size(), 1) << Cups().jobs().join('\n').toStdString();
}
TEST_F(PrintE2eTest, StoppedQueueKeepsTheJobAndPrintsItWholeOnceStarted) {
  ASSERT_TRUE(Cups().admin("cupsdisable", {kQueue})) << Cups().error().toStdString();
  Reitti r;
  r.Valmis(40);
  const Ikkuna before = r.Nakyma();
  ChooseQueue();
  Tulostalaskenta1Click(nullptr, r.laskenta);  // no failure: the job waits in the queue
  EXPECT_EQ(r.Nakyma(), before);
  EXPECT_EQ(Cups().jobs().size(), 1) << Cups().jobs().join('\n').toStdString();
  EXPECT_TRUE(Cups().waitForDocument(1, 2).isEmpty()) << "printed while the queue was stopped";

  ASSERT_TRUE(Cups().admin("cupsenable", {kQueue})) << Cups().error().toStdString();
  const QString doc = Cups().waitForDocument(1, 60);
  ASSERT_FALSE(doc.isEmpty()) << Cups().logTail().toStdString();
  const std::string text = Squeezed(PdfText(doc));
  EXPECT_EQ(text.find("RUVELO (c) RUVELO-kehitystiimi aika matka"), 0u) << text;
  EXPECT_EQ(text.substr(text.size() - Squeezed(r.view.status()).size() - 1),
            Squeezed(r.view.status()) + " ");
}

TEST_F(PrintE2eTest, DialogLeavesNoPageOutOfTheJob) {
  Reitti r;
  r.Valmis(40);
  bool hidden = false;
  SetPrintDialogStep([&hidden](QWidget*, QPrinter& printer) {
    QPrintDialog dialog(&printer);
    SetUpPrintDialog(dialog);
    dialog.show();
    auto* printers = dialog.findChild<QComboBox*>("printers");
    auto* pageSet = dialog.findChild<QComboBox*>("pageSetCombo");
    auto* range = dialog.findChild<QRadioButton*>("printRange");
    auto* from = dialog.findChild<QSpinBox*>("from");
    auto* to = dialog.findChild<QSpinBox*>("to");
    if (!printers || !pageSet || !range || !from || !to) {
      ADD_FAILURE() << "the dialog's widgets were not found";
      return false;
    }
    // With the options shown (the copies among them), neither a page set nor a range.
    for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
      if (button->text().startsWith("&Options")) button->click();
    }
    auto* copies = dialog.findChild<QSpinBox*>("copies");
    hidden = copies && copies->isVisibleTo(&dialog) && !pageSet->isVisibleTo(&dialog) &&
             !range->isVisibleTo(&dialog) && !from->isVisibleTo(&dialog);
    // Choices made anyway (say, by a dialog of another version that showed them): odd pages
    // only, and pages 2 to 2.
    printers->setCurrentIndex(printers->findText(kQueue));
    pageSet->setCurrentIndex(1);
    range->setChecked(true);
    from->setValue(2);
    to->setValue(2);
    dialog.accept();
    return dialog.result() == QDialog::Accepted;
  });
  Tulostalaskenta1Click(nullptr, r.laskenta);
  EXPECT_TRUE(hidden) << "the dialog shows a page set or a print range";
  const QString doc = Cups().waitForDocument(1, 60);
  ASSERT_FALSE(doc.isEmpty()) << Cups().logTail().toStdString();
  const QString options = Cups().jobOptions(1);
  EXPECT_FALSE(options.contains("page-set")) << options.toStdString();
  EXPECT_FALSE(options.contains("page-ranges")) << options.toStdString();
  EXPECT_TRUE(options.contains("media=")) << options.toStdString();
  EXPECT_NE(Squeezed(PdfText(doc)).find(Squeezed(r.view.status())), std::string::npos);
}

TEST_F(PrintE2eTest, DocumentOnTheQueueHasTheNamedFontsTabStops) {
  Reitti r;
  r.Valmis(1);
  double left = -1;
  ChooseQueue([&left](QPrinter& printer) {
    left = printer.pageLayout().paintRect(QPageLayout::Point).left();
  });
  Tulostalaskenta1Click(nullptr, r.laskenta);
  const QString doc = Cups().waitForDocument(1, 60);
  ASSERT_FALSE(doc.isEmpty()) << Cups().logTail().toStdString();
  ExpectHeadingsOnTabStops(PdfWords(doc), left);
}

}  // namespace
}  // namespace print::testing
