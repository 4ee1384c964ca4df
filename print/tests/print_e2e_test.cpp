// The printed calculation through the real print system: the print command, with the queue
// of a private CUPS scheduler chosen in place of the dialog, prints a finished route of
// several pages; the document the printer received is read back as text. A job that the
// print system cannot take whole fails the command with a message, and nothing comes out.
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

#include "pdf_text.h"
#include "print/printcommand.h"
#include "print/spooledjob.h"
#include "private_cups.h"
#include "route.h"
#include "sheet/testing/expect_throws.h"
#include "tab_stops.h"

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

// Points the print system's clients at another socket for as long as it lives.
class SchedulerSocket {
 public:
  explicit SchedulerSocket(const QString& path) : old_(qgetenv("CUPS_SERVER")) {
    qputenv("CUPS_SERVER", QFile::encodeName(path));
  }
  ~SchedulerSocket() { qputenv("CUPS_SERVER", old_); }

 private:
  QByteArray old_;
};

// The documents the queue's backend received, waiting up to `seconds` for the first.
QStringList DocumentsAfter(int seconds) {
  for (int i = 0; i < seconds * 10 && Cups().documents().isEmpty(); ++i) QThread::msleep(100);
  return Cups().documents();
}

TEST_F(PrintE2eTest, SchedulerRestartedBetweenTheJobAndItsDocument) {
  Reitti r;
  r.Valmis(40);
  const Ikkuna before = r.Nakyma();
  Relay relay(Cups().socketPath(), Cups().socketPath() + ".relay", Relay::Fault::HoldDocument);
  ASSERT_TRUE(relay.start());
  // Once the document's request is held, the scheduler starts again, and then the
  // connection that carried it is dropped.
  QTimer watch;
  bool restarted = false;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (restarted || !relay.documentCame()) return;
    restarted = true;
    EXPECT_TRUE(Cups().restart()) << Cups().error().toStdString();
    relay.release();
  });
  watch.start(20);
  {
    SchedulerSocket through(relay.socketPath());
    ChooseQueue();
    sheet::testing::ExpectThrows<EInOutError>(
        [&] { Tulostalaskenta1Click(nullptr, r.laskenta); },
        "Tulostin ruvelo-e2e ei saanut tulostetta: yhteys tulostuspalveluun katkesi. Mitään ei "
        "tulostettu");
  }
  watch.stop();
  ASSERT_TRUE(restarted) << "the document's request never came through the relay";
  EXPECT_EQ(r.Nakyma(), before);
  // The empty job was cancelled: nothing waits, nothing came out.
  EXPECT_EQ(Cups().pendingJobs().join('\n').toStdString(), "");
  EXPECT_EQ(DocumentsAfter(1).join(", ").toStdString(), "");

  // Printing again prints.
  ChooseQueue();
  Tulostalaskenta1Click(nullptr, r.laskenta);
  EXPECT_EQ(DocumentsAfter(60).size(), 1) << Cups().logTail().toStdString();
}

TEST_F(PrintE2eTest, AnswerLostAfterTheDocumentArrivedStillPrints) {
  Reitti r;
  r.Valmis(40);
  Relay relay(Cups().socketPath(), Cups().socketPath() + ".relay", Relay::Fault::DropAnswer);
  ASSERT_TRUE(relay.start());
  {
    SchedulerSocket through(relay.socketPath());
    ChooseQueue();
    Tulostalaskenta1Click(nullptr, r.laskenta);
  }
  EXPECT_TRUE(relay.documentCame());
  const QString doc = Cups().waitForDocument(1, 60);
  ASSERT_FALSE(doc.isEmpty()) << Cups().logTail().toStdString();
  EXPECT_NE(Squeezed(PdfText(doc)).find(Squeezed(r.view.status())), std::string::npos);
}

// A window that counts how often it was painted, asked to repaint every 50 ms.
class PaintedWindow : public QWidget {
 public:
  PaintedWindow() {
    resize(200, 100);
    show();
    connect(&tick_, &QTimer::timeout, this, [this] { update(); });
    tick_.start(50);
  }
  int paints = 0;

 protected:
  void paintEvent(QPaintEvent*) override { ++paints; }

 private:
  QTimer tick_;
};

class HungSchedulerTest : public PrintE2eTest {
 protected:
  void SetUp() override {
    PrintE2eTest::SetUp();
    SetSchedulerTimeouts(std::chrono::milliseconds(1500), std::chrono::milliseconds(3000));
  }
  void TearDown() override {
    Cups().resume();
    SetSchedulerTimeouts(std::chrono::milliseconds(2000), std::chrono::milliseconds(10000));
    PrintE2eTest::TearDown();
  }

  // The command fails with the message within a bound far below the minutes a hung
  // scheduler would cost, the window painting all the while; afterwards, with the scheduler
  // going again, no job was left behind and the command prints.
  void ExpectSilenceReported(Reitti& r, const std::string& message) {
    PaintedWindow window;
    QApplication::processEvents();
    const int paintsBefore = window.paints;
    const Ikkuna before = r.Nakyma();
    QElapsedTimer clock;
    clock.start();
    sheet::testing::ExpectThrows<EInOutError>([&] { Tulostalaskenta1Click(&window, r.laskenta); },
                                              message);
    EXPECT_LT(clock.elapsed(), 30000);
    EXPECT_GE(window.paints - paintsBefore, 5) << "the window was not painted while waiting";
    EXPECT_EQ(r.Nakyma(), before);
    EXPECT_FALSE(PrintingInProgress());

    Cups().resume();
    SetSchedulerTimeouts(std::chrono::milliseconds(2000), std::chrono::milliseconds(10000));
    QThread::msleep(300);
    EXPECT_EQ(Cups().pendingJobs().join('\n').toStdString(), "");
    EXPECT_EQ(DocumentsAfter(1).join(", ").toStdString(), "");
    EXPECT_NE(PrintedText(r).find(Squeezed(r.view.status())), std::string::npos);
  }
};

TEST_F(HungSchedulerTest, BeforeTheDialog) {
  Reitti r;
  r.Valmis(2);
  bool dialog = false;
  ChooseQueue([&dialog](QPrinter&) { dialog = true; });
  Cups().pause();
  ExpectSilenceReported(r, "Tulostuspalvelu ei vastaa. Mitään ei tulostettu");
  EXPECT_FALSE(dialog) << "the dialog was opened on a scheduler that does not answer";
}

TEST_F(HungSchedulerTest, DuringTheHandOver) {
  Reitti r;
  r.Valmis(40);
  ChooseQueue([](QPrinter&) { Cups().pause(); });
  ExpectSilenceReported(r, "Tulostuspalvelu ei vastaa. Mitään ei tulostettu");
}

TEST_F(HungSchedulerTest, HandOverCancelledFromItsNote) {
  Reitti r;
  r.Valmis(2);
  SetSchedulerTimeouts(std::chrono::milliseconds(1500), std::chrono::milliseconds(60000));
  ChooseQueue([](QPrinter&) { Cups().pause(); });
  // The note's cancel button, pressed once the note shows.
  QTimer press;
  bool pressed = false;
  QObject::connect(&press, &QTimer::timeout, [&] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w->objectName() != "Tulostushuomautus" || !w->isVisible()) continue;
      auto* cancel = w->findChild<QPushButton*>("Peru");
      if (cancel && cancel->isEnabled() && !pressed) {
        EXPECT_EQ(w->windowTitle().toStdString(), "Tulostus");
        EXPECT_EQ(cancel->text().toStdString(), "Peru");
        EXPECT_FALSE(cancel->accessibleName().isEmpty());
        pressed = true;
        cancel->click();
      }
    }
  });
  press.start(50);
  ExpectSilenceReported(r, "Tulostus peruttiin. Mitään ei tulostettu");
  EXPECT_TRUE(pressed);
}

// Points the temporary folder elsewhere for as long as it lives.
class TemporaryFolder {
 public:
  explicit TemporaryFolder(const QByteArray& path) : old_(qgetenv("TMPDIR")) {
    qputenv("TMPDIR", path);
  }
  ~TemporaryFolder() { qputenv("TMPDIR", old_); }

 private:
  QByteArray old_;
};

TEST_F(PrintE2eTest, TemporaryFolderThatCannotTakeTheDocument) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  Reitti r;
  r.Valmis(40);
  ChooseQueue();
  {
    SCOPED_TRACE("missing folder");
    const QByteArray missing = QFile::encodeName(dir.filePath("missing"));
    TemporaryFolder tmp(missing);
    ExpectNothingPrinted(r, "Tulostetta ei voitu kirjoittaa väliaikaistiedostoon: kansiota " +
                                missing.toStdString() + " ei ole. Mitään ei tulostettu");
  }
  {
    // A user other than root cannot write into a folder of mode 0500.
    SCOPED_TRACE("folder that cannot be written to");
    const QString locked = dir.filePath("locked");
    ASSERT_TRUE(QDir().mkpath(locked));
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner);
    if (::access(QFile::encodeName(locked).constData(), W_OK) != 0) {
      TemporaryFolder tmp(QFile::encodeName(locked));
      ExpectNothingPrinted(r, "Tulostetta ei voitu kirjoittaa väliaikaistiedostoon: kansioon " +
                                  locked.toStdString() +
                                  " ei voi kirjoittaa. Mitään ei tulostettu");
    }
  }
  {
    // The document, tens of kilobytes, reaches a file-size limit of 8 KiB as it would reach
    // the end of a full disk; the part written is removed.
    SCOPED_TRACE("full folder");
    const QString full = dir.filePath("full");
    ASSERT_TRUE(QDir().mkpath(full));
    TemporaryFolder tmp(QFile::encodeName(full));
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    small.rlim_cur = 8192;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    try {
      ExpectNothingPrinted(r,
                           "Tulostetta ei voitu kirjoittaa väliaikaistiedostoon: levy on "
                           "täynnä. Mitään ei tulostettu");
    } catch (...) {
      ::setrlimit(RLIMIT_FSIZE, &old);
      throw;
    }
    ::setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_EQ(QDir(full).entryList(QDir::Files | QDir::Hidden).join(", ").toStdString(), "");
  }
  // With room again, the same command prints.
  EXPECT_NE(PrintedText(r).find(Squeezed(r.view.status())), std::string::npos);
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

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new print::testing::CupsEnvironment);
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
