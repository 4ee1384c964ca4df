#include "print/handoverthread.h"

#include <QDeadlineTimer>
#include <QDialog>
#include <QEventLoop>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>

namespace print::spool {
namespace {

// The note the window shows while a hand-over takes longer than a moment, with a button
// that cancels it.
class HandOverNote : public QDialog {
 public:
  HandOverNote(QWidget* parent, std::atomic<bool>& cancelled) : QDialog(parent) {
    setObjectName(QStringLiteral("Tulostushuomautus"));
    setWindowTitle(QStringLiteral("Tulostus"));
    setAccessibleName(QStringLiteral("Tulostus"));
    setWindowModality(Qt::ApplicationModal);
    auto* text = new QLabel(QStringLiteral("Tulostetta siirretään tulostuspalveluun…"), this);
    text->setAccessibleName(QStringLiteral("Tulostuksen tila"));
    auto* bar = new QProgressBar(this);
    bar->setRange(0, 0);
    bar->setAccessibleName(QStringLiteral("Tulostuksen eteneminen"));
    // "Peru", as the toolkit's own dialogs (the print dialog among them) say it.
    auto* cancel = new QPushButton(QStringLiteral("Peru"), this);
    cancel->setObjectName(QStringLiteral("Peru"));
    cancel->setAccessibleName(QStringLiteral("Peru tulostus"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addWidget(bar);
    layout->addWidget(cancel, 0, Qt::AlignRight);
    // Cancelling stops the hand-over at its next wait; the note stays until it has stopped.
    const auto stop = [&cancelled, text, cancel] {
      cancelled = true;
      cancel->setEnabled(false);
      text->setText(QStringLiteral("Tulostusta perutaan…"));
    };
    connect(cancel, &QPushButton::clicked, this, stop);
    connect(this, &QDialog::rejected, this, stop);
  }

 protected:
  void reject() override {
    // Escape and the window's close button cancel; the note closes when the hand-over ends.
    emit rejected();
  }
};

}  // namespace

void OffTheWindowThread(std::function<void()> work, QWidget* parent, std::atomic<bool>* cancelled) {
  std::unique_ptr<QThread> worker(QThread::create(std::move(work)));
  QEventLoop loop;
  QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
  worker->start();
  // A scheduler that answers at once is waited for without running any event.
  if (worker->wait(QDeadlineTimer(150))) return;
  QTimer moment;
  moment.setSingleShot(true);
  QObject::connect(&moment, &QTimer::timeout, &loop, &QEventLoop::quit);
  moment.start(cancelled ? 400 : 0x7fffffff);
  if (!worker->isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);
  if (!worker->isFinished() && cancelled) {
    HandOverNote note(parent, *cancelled);
    note.show();
    loop.exec();
    note.hide();
  }
  worker->wait();
}

}  // namespace print::spool
