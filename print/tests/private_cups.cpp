#include "private_cups.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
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
const QStringList kSbin = {"/usr/sbin", "/sbin", "/usr/local/sbin"};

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

QString PrivateCups::socketPath() const {
  return base_ + "/cups.sock";
}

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
  return ::chmod(QFile::encodeName(path).constData(), static_cast<mode_t>(mode)) == 0;
}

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

  if (!launch()) return false;

  // Everything of CUPS in this process and its children now goes to this scheduler.
  ::setenv("CUPS_SERVER", QFile::encodeName(socketPath()).constData(), 1);
  if (!addQueue(queue)) return fail("cannot add the queue: " + error_);
  return true;
}

bool PrivateCups::addQueue(const QString& queue) {
  return admin("lpadmin", {"-p", queue, "-v", "ruvelo-keep:" + base_ + "/out", "-E"});
}

bool PrivateCups::launch() {
  const QString cupsd = FindProgram("cupsd");
  QFile::remove(socketPath());  // left behind by a scheduler that was killed
  cupsd_ = std::make_unique<QProcess>();
  cupsd_->setProgram(cupsd);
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
  resume();
  // Terminated rather than killed, so that it keeps its queues for the restart.
  cupsd_->terminate();
  if (!cupsd_->waitForFinished(10000)) {
    cupsd_->kill();
    cupsd_->waitForFinished(5000);
  }
  cupsd_.reset();
}

bool PrivateCups::restart() {
  kill();
  return !base_.isEmpty() && launch();
}

bool PrivateCups::admin(const QString& command, const QStringList& args) {
  const QString program = FindProgram(command);
  if (program.isEmpty()) {
    error_ = command + " not found (Debian package cups-client)";
    return false;
  }
  return run(program, args);
}

QStringList PrivateCups::jobs() {
  QString out;
  const QString lpstat = FindProgram("lpstat");
  if (lpstat.isEmpty() || !run(lpstat, {"-W", "all", "-o"}, &out)) return {"(lpstat failed)"};
  return out.split('\n', Qt::SkipEmptyParts);
}

void PrivateCups::pause() {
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

QStringList PrivateCups::pendingJobs() {
  QString out;
  const QString lpstat = FindProgram("lpstat");
  if (lpstat.isEmpty() || !run(lpstat, {"-o"}, &out)) return {"(lpstat failed)"};
  return out.split('\n', Qt::SkipEmptyParts);
}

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

QString PrivateCups::jobOptions(int job) const {
  QFile f(base_ + "/out/job-" + QString::number(job) + ".options");
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QString::fromLocal8Bit(f.readAll()).trimmed();
}

QStringList PrivateCups::documents() const {
  return QDir(base_ + "/out").entryList({"*.doc"}, QDir::Files, QDir::Name);
}

QString PrivateCups::logTail() const {
  if (base_.isEmpty()) return {};
  QFile f(base_ + "/log/error_log");
  if (!f.open(QIODevice::ReadOnly)) return {};
  const QByteArray all = f.readAll();
  return QString::fromLocal8Bit(all.right(6000));
}

namespace {

int Listen(const QString& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const QByteArray name = QFile::encodeName(path);
  if (name.size() >= static_cast<int>(sizeof address.sun_path)) return -1;
  std::memcpy(address.sun_path, name.constData(), static_cast<std::size_t>(name.size()));
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  ::unlink(name.constData());
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(fd, 16) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

int Connect(const QString& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const QByteArray name = QFile::encodeName(path);
  std::memcpy(address.sun_path, name.constData(), static_cast<std::size_t>(name.size()));
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

bool SendAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// The start of an IPP request for Send-Document (operation 6), as far as it is always the
// same: the operation, a request number of four bytes, then the operation attributes with
// the character set first.
bool IsSendDocument(const std::string& bytes, std::size_t* at) {
  static const std::string kCharset = std::string("\x01\x47\x00\x12", 4) + "attributes-charset";
  for (std::size_t i = bytes.find(kCharset); i != std::string::npos;
       i = bytes.find(kCharset, i + 1)) {
    if (i >= 6 && bytes[i - 6] == 0 && bytes[i - 5] == 6) {
      *at = i;
      return true;
    }
  }
  return false;
}

}  // namespace

Relay::Relay(QString scheduler, QString socket, Fault fault)
    : scheduler_(std::move(scheduler)), socket_(std::move(socket)), fault_(fault) {}

Relay::~Relay() {
  stopping_ = true;
  if (wake_[1] >= 0) {
    const char c = 0;
    [[maybe_unused]] const ssize_t n = ::write(wake_[1], &c, 1);
  }
  if (thread_.joinable()) thread_.join();
  for (int fd : {listener_, wake_[0], wake_[1]}) {
    if (fd >= 0) ::close(fd);
  }
  ::unlink(QFile::encodeName(socket_).constData());
}

bool Relay::start() {
  listener_ = Listen(socket_);
  if (listener_ < 0 || ::pipe2(wake_, O_CLOEXEC) != 0) return false;
  thread_ = std::thread([this] { serve(); });
  return true;
}

void Relay::serve() {
  struct Pair {
    int client;
    int server;
    bool faulted = false;  // this connection carries the document's request
    std::string tail;      // the last bytes from the client, for a request split between reads
  };
  std::vector<Pair> pairs;
  const auto drop = [](Pair& p) {
    ::close(p.client);
    ::close(p.server);
    p.client = p.server = -1;
  };
  bool faultDone = false;
  std::vector<char> buffer(65536);
  while (!stopping_) {
    std::vector<pollfd> fds{{listener_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    for (const Pair& p : pairs) {
      fds.push_back({p.client, POLLIN, 0});
      // The held connection's scheduler is not listened to: it is going or gone.
      const bool held = p.faulted && fault_ == Fault::HoldDocument;
      fds.push_back({held ? -1 : p.server, POLLIN, 0});
    }
    if (::poll(fds.data(), fds.size(), 50) < 0 && errno != EINTR) return;
    if (fds[0].revents & POLLIN) {
      const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (client >= 0) {
        const int server = Connect(scheduler_);
        if (server < 0) {
          ::close(client);
        } else {
          pairs.push_back({client, server, false, {}});
        }
      }
    }
    for (std::size_t i = 0; i < pairs.size(); ++i) {
      Pair& p = pairs[i];
      if (p.client < 0) continue;
      if (p.faulted && fault_ == Fault::HoldDocument && released_) {
        drop(p);
        continue;
      }
      const short fromClient = fds[2 + 2 * i].revents;
      const short fromServer = fds[3 + 2 * i].revents;
      if (fromClient & (POLLIN | POLLHUP | POLLERR)) {
        const ssize_t n = ::recv(p.client, buffer.data(), buffer.size(), 0);
        if (n <= 0) {
          drop(p);
          continue;
        }
        std::string bytes(buffer.data(), static_cast<std::size_t>(n));
        std::size_t at = 0;
        if (!faultDone && IsSendDocument(p.tail + bytes, &at)) {
          faultDone = true;
          p.faulted = true;
          came_ = true;
          if (fault_ == Fault::HoldDocument) continue;  // held from here on
        }
        p.tail =
            (p.tail + bytes).substr(std::max<std::size_t>(p.tail.size() + bytes.size(), 64) - 64);
        if (p.faulted && fault_ == Fault::HoldDocument) continue;
        if (!SendAll(p.server, bytes.data(), bytes.size())) drop(p);
        continue;
      }
      if (fromServer & (POLLIN | POLLHUP | POLLERR)) {
        if (p.faulted && fault_ == Fault::HoldDocument) continue;  // the old scheduler's end
        const ssize_t n = ::recv(p.server, buffer.data(), buffer.size(), 0);
        // The scheduler's answer, not its go-ahead for the document (100 Continue).
        const bool answer =
            n > 0 && std::string_view(buffer.data(), static_cast<std::size_t>(n)).substr(0, 12) !=
                         "HTTP/1.1 100";
        if (n <= 0 || (p.faulted && fault_ == Fault::DropAnswer && answer)) {
          drop(p);
          continue;
        }
        if (!SendAll(p.client, buffer.data(), static_cast<std::size_t>(n))) drop(p);
      }
    }
    std::erase_if(pairs, [](const Pair& p) { return p.client < 0; });
  }
  for (Pair& p : pairs) drop(p);
}

}  // namespace print::testing
