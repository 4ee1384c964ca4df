// The print dialog confirmed while the print service hangs: the private scheduler is stopped
// (SIGSTOP) after the dialog has opened, with the queue chosen, and before the dialog is
// confirmed with Return. The toolkit then asks the scheduler about the queue chosen; the
// window goes on repainting while it waits, the command fails with the message within 15 s,
// and nothing is printed, not even once the scheduler goes on. The figures (time to the
// first repaint, the longest pause between repaints, time to the message) are printed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPrintDialog>
#include <QPrinter>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "print/printcommand.h"
#include "print/spooledjob.h"
#include "print_e2e.h"

namespace print::testing {
namespace {

// A window asked to repaint every 50 ms, which keeps the times it was painted at.
class PaintedWindow : public QWidget {
 public:
  explicit PaintedWindow(const QElapsedTimer& clock) : clock_(clock) {
    resize(200, 100);
    show();
    connect(&tick_, &QTimer::timeout, this, [this] { update(); });
    tick_.start(50);
  }
  std::vector<qint64> paints;

 protected:
  void paintEvent(QPaintEvent*) override { paints.push_back(clock_.elapsed()); }

 private:
  const QElapsedTimer& clock_;
  QTimer tick_;
};

class HungDialogTest : public PrintE2eTest {
 protected:
  void TearDown() override {
    Cups().resume();
    PrintE2eTest::TearDown();
  }
};

TEST_F(HungDialogTest, ConfirmedWhileTheSchedulerHangs) {
  Reitti r;
  r.Valmis(2);
  const Ikkuna before = r.Nakyma();
  QElapsedTimer clock;
  clock.start();
  PaintedWindow window(clock);
  qint64 confirmed = -1;
  bool accepted = false;
  SetPrintDialogStep([&](QWidget* parent, QPrinter& printer) {
    QPrintDialog dialog(&printer, parent);
    SetUpPrintDialog(dialog);
    dialog.show();
    QApplication::processEvents();
    auto* printers = dialog.findChild<QComboBox*>("printers");
    if (printers == nullptr || printers->findText(kQueue) < 0) {
      ADD_FAILURE() << "the dialog does not offer the queue";
      return false;
    }
    printers->setCurrentIndex(printers->findText(kQueue));
    QApplication::processEvents();
    Cups().pause();
    // Return, as the navigator confirms the dialog.
    confirmed = clock.elapsed();
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(&dialog, &enter);
    accepted = dialog.result() == QDialog::Accepted;
    return accepted;
  });
  sheet::testing::ExpectThrows<EInOutError>([&] { Tulostalaskenta1Click(&window, r.laskenta); },
                                            "Tulostuspalvelu ei vastaa. Mitään ei tulostettu");
  const qint64 message = clock.elapsed();
  ASSERT_GE(confirmed, 0) << "the dialog was not shown";
  EXPECT_TRUE(accepted);
  EXPECT_EQ(r.Nakyma(), before);

  // The window's repaints from the confirmation to the message.
  std::vector<qint64> times = {confirmed};
  for (const qint64 t : window.paints)
    if (t > confirmed && t < message) times.push_back(t);
  times.push_back(message);
  qint64 longest = 0;
  for (std::size_t i = 1; i < times.size(); ++i)
    longest = std::max(longest, times[i] - times[i - 1]);
  const qint64 first = times.size() > 2 ? times[1] - confirmed : -1;
  std::printf(
      "confirmed with the scheduler stopped: first repaint after %lld ms, longest pause "
      "between repaints %lld ms, %zu repaints, the message after %lld ms\n",
      static_cast<long long>(first), static_cast<long long>(longest), times.size() - 2,
      static_cast<long long>(message - confirmed));
  RecordProperty("first_repaint_ms", std::to_string(first));
  RecordProperty("longest_pause_ms", std::to_string(longest));
  RecordProperty("message_ms", std::to_string(message - confirmed));
  EXPECT_LT(message - confirmed, 15000) << "the navigator was told too late";
  EXPECT_LT(longest, 2000) << "the window stopped repainting while the toolkit waited";

  // Nothing is printed once the scheduler goes on, and printing again prints.
  Cups().resume();
  QThread::msleep(1000);
  EXPECT_EQ(Cups().jobs().join('\n').toStdString(), "");
  EXPECT_EQ(Cups().documents().join(", ").toStdString(), "");
  SetPrintDialogStep([](QWidget*, QPrinter& printer) {
    printer.setPrinterName(kQueue);
    return true;
  });
  Tulostalaskenta1Click(&window, r.laskenta);
  EXPECT_FALSE(Cups().waitForDocument(1, 60).isEmpty()) << Cups().logTail().toStdString();
}

}  // namespace
}  // namespace print::testing
