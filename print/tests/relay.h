// A relay of the test's own in front of the private CUPS scheduler, to break one job's
// hand-over at the connection.
#pragma once

#include <QString>
#include <atomic>
#include <thread>

namespace print::testing {

// A relay between the print system's clients and the scheduler, on a socket of its own, that
// breaks one job's hand-over at the connection: it passes every request until the first that
// sends a job's document (Send-Document). With HoldDocument it then keeps that document from
// the scheduler and the connection open until release(), then drops the connection; with
// DropAnswer it passes the document and drops the connection instead of the scheduler's
// answer. Everything after that passes untouched.
class Relay {
 public:
  enum class Fault { HoldDocument, DropAnswer };
  Relay(QString scheduler, QString socket, Fault fault);
  ~Relay();
  Relay(const Relay&) = delete;
  Relay& operator=(const Relay&) = delete;

  bool start();
  const QString& socketPath() const { return socket_; }
  // True once the document's request came.
  bool documentCame() const { return came_; }
  // Drops the connection whose document was held.
  void release() { released_ = true; }

 private:
  void serve();

  QString scheduler_;
  QString socket_;
  Fault fault_;
  int listener_ = -1;
  int wake_[2] = {-1, -1};
  std::atomic<bool> came_{false};
  std::atomic<bool> released_{false};
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

}  // namespace print::testing
