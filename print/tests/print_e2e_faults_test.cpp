// The printed calculation through the real print system when the scheduler fails the job:
// the connection broken at the document or at its answer, a scheduler that hangs before the
// dialog or during the hand-over, and a temporary folder that cannot take the document. The
// command fails with a message, nothing comes out, and the window is painted while it waits.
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
#include "print_e2e.h"
#include "private_cups.h"
#include "relay.h"
#include "route.h"
#include "sheet/testing/expect_throws.h"
#include "tab_stops.h"

namespace print::testing {
namespace {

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

}  // namespace
}  // namespace print::testing
