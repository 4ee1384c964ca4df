// A CUPS scheduler of the test's own: its configuration, spool, logs, cache and state in a
// temporary folder, reached only through its own domain socket (no network port), with one
// raw queue whose backend keeps each job's document as a file, with the job's options beside
// it. Selected for this process with CUPS_SERVER, so the machine's own printers are never
// touched.
#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace print::testing {

class PrivateCups {
 public:
  PrivateCups() = default;
  ~PrivateCups() { stop(); }
  PrivateCups(const PrivateCups&) = delete;
  PrivateCups& operator=(const PrivateCups&) = delete;

  // Starts the scheduler, points CUPS_SERVER of this process at it and adds the queue.
  // On failure stops what was started and returns false; error() says why.
  bool start(const QString& queue);
  // Stops the scheduler (always safe to call) and removes its folder.
  void stop();
  // Ends the scheduler, keeping its folder, and starts it again on the same socket, with its
  // queues as they were.
  void kill();
  bool restart();
  // Stops the scheduler where it is, as a hung one (SIGSTOP), and lets it go on (SIGCONT).
  void pause();
  void resume();
  // Runs one of CUPS's administration commands (cupsreject, cupsaccept, cupsdisable,
  // cupsenable, ...) on this scheduler; false, with error(), when it fails.
  bool admin(const QString& command, const QStringList& args);
  // Adds the queue (again), taking jobs; false, with error(), when it cannot be added.
  bool addQueue(const QString& queue);
  // The jobs the scheduler knows of, finished or not ("lpstat -W all -o").
  QStringList jobs();
  // The jobs not finished yet ("lpstat -o").
  QStringList pendingJobs();

  const QString& error() const { return error_; }
  QString socketPath() const;
  // The document of job `job` as the backend kept it, waiting for it up to `seconds`;
  // empty when it did not come. copies receives the number of copies the job asked for.
  QString waitForDocument(int job, int seconds, QString* copies = nullptr) const;
  // The options the backend received for job `job` (empty when it has not run): name=value
  // words separated by blanks.
  QString jobOptions(int job) const;
  // The documents the backend received, of every job.
  QStringList documents() const;
  // The end of the scheduler's error log, for failure messages.
  QString logTail() const;

 private:
  bool fail(const QString& why);
  bool writeFile(const QString& path, const QByteArray& text, int mode);
  bool run(const QString& program, const QStringList& args, QString* output = nullptr);
  bool launch();

  std::unique_ptr<QTemporaryDir> dir_;
  QString base_;
  std::unique_ptr<QProcess> cupsd_;
  bool paused_ = false;
  QString error_;
};

}  // namespace print::testing
