/*
 * Runs a CUPS scheduler private to the tests in a temporary folder, with a single backend that
 * keeps each job as files instead of printing it. start() builds the folder tree, the backend and
 * the configuration, has launch() start cupsd and wait for its socket, points CUPS_SERVER there
 * and adds the queue. Documents then pass through the scheduler to the backend and land in out/,
 * where waitForDocument() and its companions read them. Paths hang on base_, which is empty when
 * there is no tree. kill() and restart() keep the tree, while stop() removes it; error_ holds the
 * last failure's text.
 */
#include "private_cups.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace print::testing {
namespace {

// Where the distribution keeps the backends, filters and helpers of CUPS.
const char* const kServerBins[] = {"/usr/lib/cups", "/usr/libexec/cups", "/usr/local/lib/cups"};
// An ordinary user's PATH often lacks these folders, where administration programs such as cupsd
// are installed.
const QStringList kSbin = {"/usr/sbin", "/sbin", "/usr/local/sbin"};

// Gives an empty string when the program is in neither place; callers test for that.
QString FindProgram(const QString& name) {
  QString path = QStandardPaths::findExecutable(name);
  if (path.isEmpty()) path = QStandardPaths::findExecutable(name, kSbin);
  return path;
}

// The backend: lists itself when called without arguments; otherwise copies the job's
// document (the file named in argument 6, or standard input) into the folder of its device
// URI, with the number of copies asked for beside it. The document appears under its final
// name only when complete.
const char kBackend[] = R"(#!/bin/sh
if [ $# -eq 0 ]; then
  echo 'direct ruvelo-keep "Unknown" "Keeps each job as a file"'
  exit 0
fi
out="${DEVICE_URI#*:}"
job="$out/job-$1"
printf '%s\n' "$4" > "$job.copies" || exit 1
printf '%s\n' "$5" > "$job.options" || exit 1
if [ $# -ge 6 ]; then cat "$6" > "$job.part" || exit 1
else cat > "$job.part" || exit 1
fi
mv "$job.part" "$job.doc" || exit 1
exit 0
)";

}  // namespace

// The Listen line, CUPS_SERVER and the wait in launch() take the path from here, so they agree on
// it.
QString PrivateCups::socketPath() const {
  return base_ + "/cups.sock";
}

// The log is read before stop(), which deletes it with the folder. The result is false in every
// case, so that callers can write "return fail(...)".
bool PrivateCups::fail(const QString& why) {
  error_ = why;
  const QString log = logTail();
  if (!log.isEmpty()) error_ += "\n--- scheduler log ---\n" + log;
  stop();
  return false;
}

bool PrivateCups::writeFile(const QString& path, const QByteArray& text, int mode) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(text) != text.size()) {
    return false;
  }
  f.close();
  // chmod sets the exact mode, whatever the umask made of it when the file was created.
  return ::chmod(QFile::encodeName(path).constData(), static_cast<mode_t>(mode)) == 0;
}

// Standard error is merged into the output, which is handed over on failure too. Failing to start,
// running over 30 seconds, crashing and a non-zero exit code all count as failure and leave their
// account in error_.
bool PrivateCups::run(const QString& program, const QStringList& args, QString* output) {
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(program, args);
  const bool finished = p.waitForFinished(30000);
  const QString out = QString::fromLocal8Bit(p.readAll());
  if (output) *output = out;
  if (!finished || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
    error_ = program + " " + args.join(' ') + " failed (" + p.errorString() + "): " + out;
    return false;
  }
  return true;
}

bool PrivateCups::start(const QString& queue) {
  // A second start() begins afresh: the earlier scheduler and its folder go first.
  stop();
  error_.clear();

  const QString cupsd = FindProgram("cupsd");
  const QString lpadmin = FindProgram("lpadmin");
  if (cupsd.isEmpty()) return fail("cupsd not found (Debian package cups-daemon)");
  if (lpadmin.isEmpty()) return fail("lpadmin not found (Debian package cups-client)");
  QString serverBin;
  for (const char* d : kServerBins) {
    if (QFileInfo(QString(d) + "/backend").isDir()) {
      serverBin = d;
      break;
    }
  }
  if (serverBin.isEmpty()) return fail("the CUPS program folder (/usr/lib/cups) was not found");

  // A short folder: the socket's path must fit in a socket address.
  QString tmp = QDir::tempPath();
  // With a folder name of 60 characters, the 19 of "/ruvelo-cups-XXXXXX" and the 10 of
  // "/cups.sock" make 89, within the 108 bytes Linux allows for a socket path.
  if (tmp.size() > 60) tmp = "/tmp";
  dir_ = std::make_unique<QTemporaryDir>(tmp + "/ruvelo-cups-XXXXXX");
  if (!dir_->isValid()) return fail("cannot create a temporary folder in " + tmp);
  base_ = dir_->path();
  // The scheduler's helpers may run under another user: the tree must be readable.
  ::chmod(QFile::encodeName(base_).constData(), 0755);
  QDir b(base_);
  for (const char* sub : {"bin/backend", "spool/temp", "log", "cache", "state", "out"}) {
    if (!b.mkpath(sub)) return fail("cannot create " + base_ + "/" + sub);
  }
  // A scheduler running as root runs no backend from a folder that others could change,
  // whatever the umask.
  for (const char* sub : {"bin", "bin/backend"}) {
    ::chmod(QFile::encodeName(base_ + "/" + sub).constData(), 0755);
  }
  // The program folder: the system's, except for the backends, which are the test's alone.
  for (const QString& entry : QDir(serverBin).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    // bin/backend is already a real folder here, and linking the system's would bring in backends
    // that reach real printers.
    if (entry == "backend") continue;
    if (!QFile::link(serverBin + "/" + entry, base_ + "/bin/" + entry)) {
      return fail("cannot link " + serverBin + "/" + entry);
    }
  }
  // Mode 0700: a scheduler running as root runs such a backend as root, and refuses one
  // that others could change.
  if (!writeFile(base_ + "/bin/backend/ruvelo-keep", kBackend, 0700)) {
    return fail("cannot write the backend");
  }

  // arg() puts base_ in place of every %1, so the scheduler's state, spool and logs all stay
  // inside the temporary folder.
  const QByteArray files = QString(
                               "ServerRoot %1\n"
                               "StateDir %1/state\n"
                               "CacheDir %1/cache\n"
                               "ServerBin %1/bin\n"
                               "RequestRoot %1/spool\n"
                               "TempDir %1/spool/temp\n"
                               "AccessLog %1/log/access_log\n"
                               "ErrorLog %1/log/error_log\n"
                               "PageLog %1/log/page_log\n"
                               "Printcap %1/printcap\n"
                               "FileDevice No\n")
                               .arg(base_)
                               .toLocal8Bit();
  // The only Listen line is the socket, so no network port is opened. The policy asks for no
  // authentication, so lpadmin needs no password. MaxLogSize 0 turns log rotation off, which keeps
  // the whole log in the file logTail() reads.
  const QByteArray conf = QString(
                              "Listen %1\n"
                              "Browsing No\n"
                              "BrowseLocalProtocols none\n"
                              "DefaultShared No\n"
                              "WebInterface No\n"
                              "LogLevel debug\n"
                              "MaxLogSize 0\n"
                              "<Policy default>\n"
                              "  <Limit All>\n"
                              "    Order deny,allow\n"
                              "  </Limit>\n"
                              "</Policy>\n")
                              .arg(socketPath())
                              .toLocal8Bit();
  if (!writeFile(base_ + "/cups-files.conf", files, 0644) ||
      !writeFile(base_ + "/cupsd.conf", conf, 0644)) {
    return fail("cannot write the scheduler's configuration");
  }

  // launch() has already called fail(), so the error is set and the tree removed.
  if (!launch()) return false;

  // Everything of CUPS in this process and its children now goes to this scheduler.
  ::setenv("CUPS_SERVER", QFile::encodeName(socketPath()).constData(), 1);
  // lpadmin finds the scheduler through CUPS_SERVER, so the variable must be set before this call.
  if (!addQueue(queue)) return fail("cannot add the queue: " + error_);
  return true;
}

bool PrivateCups::addQueue(const QString& queue) {
  // The scheme of the device URI picks the backend of that name, and the backend strips it to get
  // its folder: "ruvelo-keep:/tmp/x/out" becomes "/tmp/x/out". After -p, -E enables the queue and
  // makes it accept jobs; placed before it, -E would ask for encryption instead.
  return admin("lpadmin", {"-p", queue, "-v", "ruvelo-keep:" + base_ + "/out", "-E"});
}

bool PrivateCups::launch() {
  const QString cupsd = FindProgram("cupsd");
  // The loop below takes the socket's existence as the sign of readiness, so an old one would end
  // the wait too early.
  QFile::remove(socketPath());  // left behind by a scheduler that was killed
  cupsd_ = std::make_unique<QProcess>();
  cupsd_->setProgram(cupsd);
  // -f keeps cupsd in the foreground, so that the QProcess, and the signals sent to its process
  // id, refer to the scheduler itself.
  cupsd_->setArguments({"-f", "-c", base_ + "/cupsd.conf", "-s", base_ + "/cups-files.conf"});
  cupsd_->setStandardOutputFile(base_ + "/log/cupsd.out");
  cupsd_->setStandardErrorFile(base_ + "/log/cupsd.out");
  // The scheduler goes when this process goes, also when it crashes.
  cupsd_->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
  cupsd_->start();
  if (!cupsd_->waitForStarted(10000)) {
    return fail("cannot start " + cupsd + ": " + cupsd_->errorString());
  }
  const QDeadlineTimer deadline(20000);
  while (!QFileInfo::exists(socketPath())) {
    // waitForFinished(0) lets QProcess notice an exit without an event loop, so a scheduler that
    // fails at start-up is reported at once and not after 20 seconds.
    if (cupsd_->state() != QProcess::Running || cupsd_->waitForFinished(0)) {
      QFile out(base_ + "/log/cupsd.out");
      out.open(QIODevice::ReadOnly);
      return fail("the scheduler stopped at start-up (exit code " +
                  QString::number(cupsd_->exitCode()) +
                  "): " + QString::fromLocal8Bit(out.readAll()));
    }
    if (deadline.hasExpired()) return fail("the scheduler did not open its socket in 20 s");
    QThread::msleep(50);
  }

  return true;
}

void PrivateCups::kill() {
  if (!cupsd_) return;
  // A process stopped by pause() would not act on the terminate request until continued.
  resume();
  // Terminated rather than killed, so that it keeps its queues for the restart.
  cupsd_->terminate();
  if (!cupsd_->waitForFinished(10000)) {
    cupsd_->kill();
    cupsd_->waitForFinished(5000);
  }
  cupsd_.reset();
}

// Works on the tree start() left, with the same configuration and queues; without a tree it
// returns false.
bool PrivateCups::restart() {
  kill();
  return !base_.isEmpty() && launch();
}

// A failure here only sets error_ and returns false; unlike fail(), it leaves the scheduler
// running.
bool PrivateCups::admin(const QString& command, const QStringList& args) {
  const QString program = FindProgram(command);
  if (program.isEmpty()) {
    error_ = command + " not found (Debian package cups-client)";
    return false;
  }
  return run(program, args);
}

// "-W all" includes completed jobs. A failed lpstat gives a one-line list, so that it cannot pass
// for "no jobs".
QStringList PrivateCups::jobs() {
  QString out;
  const QString lpstat = FindProgram("lpstat");
  if (lpstat.isEmpty() || !run(lpstat, {"-W", "all", "-o"}, &out)) return {"(lpstat failed)"};
  return out.split('\n', Qt::SkipEmptyParts);
}

void PrivateCups::pause() {
  // SIGSTOP freezes the scheduler with its socket still in place, so clients find it but get no
  // answer. The check for a positive id matters: kill() with 0 would signal this process's whole
  // group.
  if (cupsd_ && cupsd_->processId() > 0 &&
      ::kill(static_cast<pid_t>(cupsd_->processId()), SIGSTOP) == 0) {
    paused_ = true;
  }
}

void PrivateCups::resume() {
  if (paused_ && cupsd_ && cupsd_->processId() > 0) {
    ::kill(static_cast<pid_t>(cupsd_->processId()), SIGCONT);
  }
  paused_ = false;
}

// Without -W, lpstat lists only the jobs not yet completed.
QStringList PrivateCups::pendingJobs() {
  QString out;
  const QString lpstat = FindProgram("lpstat");
  if (lpstat.isEmpty() || !run(lpstat, {"-o"}, &out)) return {"(lpstat failed)"};
  return out.split('\n', Qt::SkipEmptyParts);
}

// May be called with nothing running. The scheduler must be gone before the folder is removed,
// since it writes there.
void PrivateCups::stop() {
  resume();
  if (cupsd_) {
    if (cupsd_->state() != QProcess::NotRunning) {
      cupsd_->terminate();
      if (!cupsd_->waitForFinished(10000)) {
        cupsd_->kill();
        cupsd_->waitForFinished(5000);
      }
    }
    cupsd_.reset();
  }
  dir_.reset();  // removes the folder
  base_.clear();
}

QString PrivateCups::waitForDocument(int job, int seconds, QString* copies) const {
  const QString name = base_ + "/out/job-" + QString::number(job);
  const QDeadlineTimer deadline(seconds * 1000);
  // The backend writes the copies file first and renames the document to .doc last, so once .doc
  // exists both are complete. On timeout the result is empty and copies is left untouched.
  while (!QFileInfo::exists(name + ".doc")) {
    if (deadline.hasExpired()) return {};
    QThread::msleep(50);
  }
  if (copies) {
    QFile f(name + ".copies");
    f.open(QIODevice::ReadOnly);
    *copies = QString::fromLocal8Bit(f.readAll()).trimmed();
  }
  return name + ".doc";
}

// Does not wait: call it after waitForDocument(). An empty result means either no options or no
// such job yet.
QString PrivateCups::jobOptions(int job) const {
  QFile f(base_ + "/out/job-" + QString::number(job) + ".options");
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QString::fromLocal8Bit(f.readAll()).trimmed();
}

QStringList PrivateCups::documents() const {
  // Documents still being written end in .part and are left out. The order is that of text, so
  // job-10.doc comes before job-9.doc.
  return QDir(base_ + "/out").entryList({"*.doc"}, QDir::Files, QDir::Name);
}

QString PrivateCups::logTail() const {
  if (base_.isEmpty()) return {};
  QFile f(base_ + "/log/error_log");
  if (!f.open(QIODevice::ReadOnly)) return {};
  const QByteArray all = f.readAll();
  // Only the last 6000 bytes, or the whole log if it is shorter, to keep the debug-level log from
  // swamping the error message.
  return QString::fromLocal8Bit(all.right(6000));
}

}  // namespace print::testing
