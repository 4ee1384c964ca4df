#include "print/spooledjob.h"

#include <cups/cups.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QIODevice>
#include <QLabel>
#include <QPageLayout>
#include <QPdfWriter>
#include <QPrintEngine>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <thread>

#include "print/errors.h"
#include "print/textdevice.h"

namespace print {
namespace {

// The job options that the print dialog sets on Qt's CUPS print engine, as a list of names
// and values (Qt's own property key for them).
constexpr auto kDialogJobOptions = QPrintEngine::PrintEnginePropertyKey(0xfe00);

// The folder of temporary files: TMPDIR, or /tmp without it (as CUPS's own client library
// has it). Taken as it is: a folder that is missing must fail the job, not move it elsewhere.
QString TemporaryFolder() {
  const QString folder = qEnvironmentVariable("TMPDIR");
  return folder.isEmpty() ? QStringLiteral("/tmp") : QDir::cleanPath(folder);
}

// Options that would leave pages of the printout out.
bool LeavesPagesOut(const QString& option) {
  return option == "page-set" || option == "page-ranges";
}

constexpr const char* kNothingPrinted = ". Mitään ei tulostettu";

// The document could not be written whole into the temporary folder.
std::string DocumentNotWritten(int error) {
  const std::string folder = TemporaryFolder().toStdString();
  std::string why;
  switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      why = "levy on täynnä";
      break;
    case ENOENT:
    case ENOTDIR:
      why = "kansiota " + folder + " ei ole";
      break;
    case EACCES:
    case EPERM:
    case EROFS:
      why = "kansioon " + folder + " ei voi kirjoittaa";
      break;
    case 0:
      why = "tiedosto jäi vajaaksi";
      break;
    default:
      why = "järjestelmän virhe " + std::to_string(error);
  }
  return "Tulostetta ei voitu kirjoittaa väliaikaistiedostoon: " + why + kNothingPrinted;
}

// libcups, opened when the first job is handed over rather than when the program starts:
// it brings some twenty libraries of its own (TLS, Kerberos, Avahi) that a calculation
// without printing never needs. The types of the entries are those of the library's header.
struct CupsLibrary {
  decltype(&cupsAddOption) addOption = nullptr;
  decltype(&cupsFreeOptions) freeOptions = nullptr;
  decltype(&cupsCreateJob) createJob = nullptr;
  decltype(&cupsStartDocument) startDocument = nullptr;
  decltype(&cupsWriteRequestData) writeRequestData = nullptr;
  decltype(&cupsFinishDocument) finishDocument = nullptr;
  decltype(&cupsCancelJob2) cancelJob2 = nullptr;
  decltype(&cupsLastError) lastError = nullptr;
  decltype(&cupsLastErrorString) lastErrorString = nullptr;
  decltype(&cupsServer) server = nullptr;
  decltype(&cupsEncryption) encryption = nullptr;
  decltype(&cupsUser) user = nullptr;
  decltype(&ippPort) port = nullptr;
  decltype(&httpConnect2) connect = nullptr;
  decltype(&httpClose) close = nullptr;
  decltype(&httpSetTimeout) setTimeout = nullptr;
  decltype(&cupsDoRequest) doRequest = nullptr;
  decltype(&ippNewRequest) newRequest = nullptr;
  decltype(&ippAddString) addString = nullptr;
  decltype(&ippAddStrings) addStrings = nullptr;
  decltype(&ippAddInteger) addInteger = nullptr;
  decltype(&ippFindAttribute) findAttribute = nullptr;
  decltype(&ippGetInteger) getInteger = nullptr;
  decltype(&ippDelete) deleteIpp = nullptr;
};

template <typename F>
bool Resolve(void* library, const char* name, F& entry) {
  entry = reinterpret_cast<F>(::dlsym(library, name));
  return entry != nullptr;
}

// The library with all its entries, or null when it cannot be opened; tried once.
const CupsLibrary* Cups() {
  static const CupsLibrary* const loaded = []() -> const CupsLibrary* {
    void* library = ::dlopen("libcups.so.2", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return nullptr;
    static CupsLibrary cups;
    const bool all = Resolve(library, "cupsAddOption", cups.addOption) &&
                     Resolve(library, "cupsFreeOptions", cups.freeOptions) &&
                     Resolve(library, "cupsCreateJob", cups.createJob) &&
                     Resolve(library, "cupsStartDocument", cups.startDocument) &&
                     Resolve(library, "cupsWriteRequestData", cups.writeRequestData) &&
                     Resolve(library, "cupsFinishDocument", cups.finishDocument) &&
                     Resolve(library, "cupsCancelJob2", cups.cancelJob2) &&
                     Resolve(library, "cupsLastError", cups.lastError) &&
                     Resolve(library, "cupsLastErrorString", cups.lastErrorString) &&
                     Resolve(library, "cupsServer", cups.server) &&
                     Resolve(library, "cupsEncryption", cups.encryption) &&
                     Resolve(library, "cupsUser", cups.user) &&
                     Resolve(library, "ippPort", cups.port) &&
                     Resolve(library, "httpConnect2", cups.connect) &&
                     Resolve(library, "httpClose", cups.close) &&
                     Resolve(library, "httpSetTimeout", cups.setTimeout) &&
                     Resolve(library, "cupsDoRequest", cups.doRequest) &&
                     Resolve(library, "ippNewRequest", cups.newRequest) &&
                     Resolve(library, "ippAddString", cups.addString) &&
                     Resolve(library, "ippAddStrings", cups.addStrings) &&
                     Resolve(library, "ippAddInteger", cups.addInteger) &&
                     Resolve(library, "ippFindAttribute", cups.findAttribute) &&
                     Resolve(library, "ippGetInteger", cups.getInteger) &&
                     Resolve(library, "ippDelete", cups.deleteIpp);
    return all ? &cups : nullptr;
  }();
  return loaded;
}

std::string SchedulerUnreachable() {
  return std::string("Tulostuspalveluun ei saatu yhteyttä") + kNothingPrinted;
}
std::string SchedulerSilent() {
  return std::string("Tulostuspalvelu ei vastaa") + kNothingPrinted;
}
std::string HandOverCancelled() {
  return std::string("Tulostus peruttiin") + kNothingPrinted;
}
std::string QueueMissing(const std::string& queue) {
  return "Tulostinta " + queue + " ei löydy" + kNothingPrinted;
}
std::string DocumentLost(const std::string& queue) {
  return "Tulostin " + queue + " ei saanut tulostetta: yhteys tulostuspalveluun katkesi" +
         kNothingPrinted;
}

// The scheduler refused the job or its document, with `status` and the reason it gave.
std::string SchedulerRefusal(ipp_status_t status, std::string reason, const std::string& queue) {
  switch (status) {
    case IPP_STATUS_ERROR_SERVICE_UNAVAILABLE:
    case IPP_STATUS_ERROR_INTERNAL:  // the connection failed or broke
      return SchedulerUnreachable();
    case IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS:
      return "Tulostin " + queue + " ei ota nyt töitä vastaan" + kNothingPrinted;
    case IPP_STATUS_ERROR_NOT_FOUND:
      return QueueMissing(queue);
    case IPP_STATUS_ERROR_FORBIDDEN:
    case IPP_STATUS_ERROR_NOT_AUTHORIZED:
    case IPP_STATUS_ERROR_NOT_AUTHENTICATED:
      return "Tulostimelle " + queue + " ei ole käyttöoikeutta" + kNothingPrinted;
    default: {
      char code[16];
      std::snprintf(code, sizeof code, "0x%04x", static_cast<unsigned>(status));
      // The scheduler's own reason (a quota reached, a size limit), without its full stop.
      while (!reason.empty() && (reason.back() == '.' || reason.back() == ' ')) reason.pop_back();
      const std::string why = reason.empty() ? std::string() : ": " + reason;
      return "Tulostin " + queue + " ei ottanut tulostetta vastaan (tulostuspalvelun virhe " +
             code + why + ")" + kNothingPrinted;
    }
  }
}

using Milliseconds = std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

// How long the scheduler may stay silent: before the print dialog, and at any step of the
// hand-over.
std::atomic<Milliseconds::rep> answerTimeout{2000};
std::atomic<Milliseconds::rep> handOverTimeout{10000};

// A connection of the program's own to the scheduler, on which no call waits longer than
// the time given for an answer, nor past a cancel.
class Connection {
 public:
  enum class Stop { None, Silent, Cancelled };

  Connection(const CupsLibrary& cups, Milliseconds limit, const std::atomic<bool>& cancelled)
      : cups_(cups), limit_(limit), cancelled_(cancelled) {}
  ~Connection() { close(); }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Connects to the scheduler; false when it cannot be reached in time.
  bool open() {
    close();
    stop_ = Stop::None;
    http_ = cups_.connect(cups_.server(), cups_.port(), nullptr, AF_UNSPEC, cups_.encryption(), 1,
                          static_cast<int>(limit_.count()), nullptr);
    if (http_ == nullptr) return false;
    cups_.setTimeout(http_, 0.2, &Connection::StillWaiting, this);
    expect();
    return true;
  }
  void close() {
    if (http_ != nullptr) cups_.close(http_);
    http_ = nullptr;
  }
  http_t* http() const { return http_; }

  // A request or a part of the document goes out now: the scheduler has the full time for
  // it from here on.
  void expect() { since_ = Clock::now(); }
  // Why the last call stopped waiting, if it was this connection that stopped it.
  Stop stopped() const {
    if (cancelled_.load()) return Stop::Cancelled;
    return stop_;
  }

 private:
  static int StillWaiting(http_t*, void* data) {
    auto* self = static_cast<Connection*>(data);
    if (self->cancelled_.load()) {
      self->stop_ = Stop::Cancelled;
      return 0;
    }
    if (Clock::now() - self->since_ >= self->limit_) {
      self->stop_ = Stop::Silent;
      return 0;
    }
    return 1;
  }

  const CupsLibrary& cups_;
  Milliseconds limit_;
  const std::atomic<bool>& cancelled_;
  http_t* http_ = nullptr;
  Clock::time_point since_ = Clock::now();
  Stop stop_ = Stop::None;
};

// What the scheduler said of a question.
enum class Answer { Yes, No, Silent, Unreachable, Cancelled };

Answer Unanswered(const Connection& c) {
  switch (c.stopped()) {
    case Connection::Stop::Silent:
      return Answer::Silent;
    case Connection::Stop::Cancelled:
      return Answer::Cancelled;
    case Connection::Stop::None:
      break;
  }
  return Answer::Unreachable;
}

std::string QueueUri(const std::string& queue) {
  return "ipp://localhost/printers/" + queue;
}

// Whether the queue exists: Yes, No (the scheduler does not know it), or why there was no
// answer. libcups reports a queue it cannot find like a connection that failed, so the
// scheduler itself is asked.
Answer QueueExists(const CupsLibrary& cups, Connection& c, const std::string& queue) {
  if (c.http() == nullptr && !c.open()) return Unanswered(c);
  ipp_t* request = cups.newRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
  cups.addString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                 QueueUri(queue).c_str());
  cups.addString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                 "printer-state");
  c.expect();
  ipp_t* response = cups.doRequest(c.http(), request, "/");
  if (response == nullptr) return Unanswered(c);
  cups.deleteIpp(response);
  switch (cups.lastError()) {
    case IPP_STATUS_OK:
    case IPP_STATUS_OK_IGNORED_OR_SUBSTITUTED:
    case IPP_STATUS_OK_CONFLICTING:
      return Answer::Yes;
    case IPP_STATUS_ERROR_NOT_FOUND:
      return Answer::No;
    default:
      return Answer::Yes;  // it answered about the queue
  }
}

std::string NoAnswer(Answer a) {
  switch (a) {
    case Answer::Silent:
      return SchedulerSilent();
    case Answer::Cancelled:
      return HandOverCancelled();
    default:
      return SchedulerUnreachable();
  }
}

// The failure of the call just made on `c`, as the user is told of it: the scheduler's own
// refusal with its reason, a queue that has gone, or no answer.
std::string CallFailure(const CupsLibrary& cups, Connection& c, const std::string& queue) {
  const ipp_status_t status = cups.lastError();
  const char* const said = cups.lastErrorString();
  const std::string reason = said ? said : "";
  if (c.stopped() != Connection::Stop::None) return NoAnswer(Unanswered(c));
  if (status != IPP_STATUS_ERROR_INTERNAL && status != IPP_STATUS_ERROR_SERVICE_UNAVAILABLE) {
    return SchedulerRefusal(status, reason, queue);
  }
  // Either the connection failed or the queue is gone: the scheduler, when it answers, tells.
  c.close();
  const Answer exists = QueueExists(cups, c, queue);
  if (exists == Answer::No) return QueueMissing(queue);
  if (exists == Answer::Yes) return SchedulerRefusal(status, reason, queue);
  return NoAnswer(exists);
}

// Whether the job holds its document, asked of the scheduler on a connection of its own:
// the one the document went on may have broken, the scheduler may be starting again.
Answer JobHoldsDocument(const CupsLibrary& cups, Milliseconds limit,
                        const std::atomic<bool>& cancelled, const std::string& queue, int job) {
  const auto deadline = Clock::now() + limit;
  Answer answer = Answer::Unreachable;
  for (;;) {
    Connection c(cups, limit, cancelled);
    if (c.open()) {
      ipp_t* request = cups.newRequest(IPP_OP_GET_JOB_ATTRIBUTES);
      cups.addString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                     QueueUri(queue).c_str());
      cups.addInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", job);
      cups.addString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                     cups.user());
      static const char* const kWanted[] = {"job-state", "number-of-documents", "job-k-octets"};
      cups.addStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 3,
                      nullptr, kWanted);
      c.expect();
      ipp_t* response = cups.doRequest(c.http(), request, "/");
      if (response != nullptr) {
        const ipp_status_t status = cups.lastError();
        int documents = 0;
        if (ipp_attribute_t* a =
                cups.findAttribute(response, "number-of-documents", IPP_TAG_INTEGER)) {
          documents = cups.getInteger(a, 0);
        }
        if (ipp_attribute_t* a = cups.findAttribute(response, "job-k-octets", IPP_TAG_INTEGER)) {
          if (cups.getInteger(a, 0) > 0 && documents == 0) documents = 1;
        }
        cups.deleteIpp(response);
        if (status <= IPP_STATUS_OK_EVENTS_COMPLETE) {
          return documents > 0 ? Answer::Yes : Answer::No;
        }
        if (status == IPP_STATUS_ERROR_NOT_FOUND) return Answer::No;  // the job is gone
        answer = Answer::Unreachable;
      } else {
        answer = Unanswered(c);
      }
    } else {
      answer = Unanswered(c);
    }
    if (answer == Answer::Silent || answer == Answer::Cancelled) return answer;
    if (Clock::now() >= deadline) return answer;
    std::this_thread::sleep_for(Milliseconds(200));
  }
}

// Cancels a job that must not print, on a connection of its own.
void Withdraw(const CupsLibrary& cups, Milliseconds limit, const std::string& queue, int job) {
  const std::atomic<bool> never{false};
  Connection c(cups, limit, never);
  if (c.open()) cups.cancelJob2(c.http(), queue.c_str(), job, 0);
}

// What a job hands to the scheduler: all of it owned, so that the hand-over can run away
// from the window's thread while the window goes on.
struct HandOverOrder {
  std::string queue;
  std::string title;
  std::string path;  // the finished document
  std::vector<std::pair<std::string, std::string>> options;
};

// Hands the document to the scheduler: the queue is asked for, then a job on it, then the
// document, whole; then the scheduler confirms that the job holds it. A job whose document
// did not get through whole is cancelled. Empty when the job is in the scheduler's hands;
// otherwise the failure. Runs on any thread.
std::string HandOver(const CupsLibrary& cups, const HandOverOrder& order,
                     const std::atomic<bool>& cancelled) {
  const Milliseconds limit(handOverTimeout.load());
  const std::string& queue = order.queue;
  Connection c(cups, limit, cancelled);
  if (!c.open()) return NoAnswer(Unanswered(c));
  // The queue first: a scheduler that does not answer then has no job to leave behind, and
  // a queue that has gone is named as such.
  const Answer exists = QueueExists(cups, c, queue);
  if (exists == Answer::No) return QueueMissing(queue);
  if (exists != Answer::Yes) return NoAnswer(exists);

  cups_option_t* options = nullptr;
  int count = 0;
  for (const auto& [name, value] : order.options) {
    count = cups.addOption(name.c_str(), value.c_str(), count, &options);
  }
  c.expect();
  const int job = cups.createJob(c.http(), queue.c_str(), order.title.c_str(), count, options);
  cups.freeOptions(count, options);
  if (job == 0) return CallFailure(cups, c, queue);

  c.expect();
  http_status_t status =
      cups.startDocument(c.http(), queue.c_str(), job, nullptr, CUPS_FORMAT_PDF, 1);
  const int fd = ::open(order.path.c_str(), O_RDONLY | O_CLOEXEC);
  int readError = fd < 0 ? errno : 0;
  bool readFailed = fd < 0;
  std::vector<char> buffer(65536);
  while (!readFailed && status == HTTP_STATUS_CONTINUE) {
    const ssize_t n = ::read(fd, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      readError = errno;
      readFailed = true;
    }
    if (n <= 0) break;
    c.expect();
    status = cups.writeRequestData(c.http(), buffer.data(), static_cast<std::size_t>(n));
  }
  if (fd >= 0) ::close(fd);
  // The document is finished only when all of it went out; otherwise the request is left
  // unfinished and the job cancelled, so that no part of the printout comes out.
  std::string failure;
  if (readFailed) {
    failure = DocumentNotWritten(readError);
  } else {
    if (status == HTTP_STATUS_CONTINUE) {
      c.expect();
      cups.finishDocument(c.http(), queue.c_str());
    }
    // A refusal of the scheduler's own is reported as it is. A connection that broke is not
    // taken at its word either way: libcups answers one that closed before the scheduler
    // answered as if all were well, and the document may have arrived whole before the
    // answer was lost. The scheduler itself, once it answers, tells whether the job holds it.
    const ipp_status_t refusal = cups.lastError();
    if (c.stopped() != Connection::Stop::None) {
      failure = NoAnswer(Unanswered(c));
    } else if (refusal >= IPP_STATUS_ERROR_BAD_REQUEST && refusal != IPP_STATUS_ERROR_INTERNAL &&
               refusal != IPP_STATUS_ERROR_SERVICE_UNAVAILABLE) {
      failure = CallFailure(cups, c, queue);
    }
  }
  c.close();
  if (failure.empty()) {
    switch (JobHoldsDocument(cups, limit, cancelled, queue, job)) {
      case Answer::Yes:
        return {};
      case Answer::No:
        failure = DocumentLost(queue);
        break;
      case Answer::Silent:
        failure = SchedulerSilent();
        break;
      case Answer::Cancelled:
        failure = HandOverCancelled();
        break;
      case Answer::Unreachable:
        failure = SchedulerUnreachable();
        break;
    }
  }
  Withdraw(cups, limit, queue, job);
  return failure;
}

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

// Runs `work` away from the window's thread and waits for it. Work that ends at once is
// waited for without running any event; beyond that, with the window's events running
// (painting, moving) but its input held back, and when it takes longer than a moment and
// can be cancelled, under a note with a cancel button.
template <typename Work>
void OffTheWindowThread(Work work, QWidget* parent, std::atomic<bool>* cancelled) {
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

// While it lives, a write past the process's file-size limit fails with EFBIG instead of
// ending the program, so that a full spool is reported like a full disk.
class FileSizeSignalIgnored {
 public:
  FileSizeSignalIgnored() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    saved_ = ::sigaction(SIGXFSZ, &ignore, &old_) == 0;
  }
  ~FileSizeSignalIgnored() {
    if (saved_) ::sigaction(SIGXFSZ, &old_, nullptr);
  }
  FileSizeSignalIgnored(const FileSizeSignalIgnored&) = delete;
  FileSizeSignalIgnored& operator=(const FileSizeSignalIgnored&) = delete;

 private:
  struct sigaction old_ {};
  bool saved_ = false;
};

// The document's file in the temporary folder, written unbuffered with every write checked.
// Removed when it goes.
class SpoolFile : public QIODevice {
 public:
  ~SpoolFile() override {
    closeFile();
    if (!path_.empty()) ::unlink(path_.c_str());
  }

  // Creates the file; false, with error(), when it cannot be.
  bool create() {
    std::string name = QFile::encodeName(TemporaryFolder()).toStdString() + "/ruvelo-XXXXXX";
    fd_ = ::mkstemp(name.data());
    if (fd_ < 0) {
      error_ = errno;
      return false;
    }
    path_ = name;
    return open(QIODevice::WriteOnly | QIODevice::Unbuffered);
  }

  // Closes the file and checks that the document is whole: every write succeeded, the file
  // holds all that was written, and it ends with the PDF trailer. False, with error() (0
  // when only the check of the content failed), when it is not.
  bool finish() {
    QIODevice::close();
    closeFile();
    if (failed_) return false;
    struct stat st {};
    if (::stat(path_.c_str(), &st) != 0) return fail(errno);
    if (st.st_size != written_) return fail(0);
    // The trailer, "%%EOF" and a line end, is the last thing written.
    char tail[16] = {};
    const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return fail(errno);
    const off_t at = st.st_size > 8 ? st.st_size - 8 : 0;
    const ssize_t n = ::pread(fd, tail, 8, at);
    ::close(fd);
    if (n <= 0 || !std::strstr(tail, "%%EOF")) return fail(0);
    return true;
  }

  bool failed() const { return failed_; }
  int error() const { return error_; }
  const std::string& path() const { return path_; }

 protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char* data, qint64 size) override {
    if (failed_ || fd_ < 0) return -1;  // the document is lost already
    qint64 done = 0;
    while (done < size) {
      const ssize_t n = ::write(fd_, data + done, static_cast<std::size_t>(size - done));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        fail(n < 0 ? errno : ENOSPC);
        return -1;
      }
      done += n;
      written_ += n;
    }
    return done;
  }

 private:
  bool fail(int error) {
    if (!failed_) error_ = error;
    failed_ = true;
    return false;
  }
  void closeFile() {
    if (fd_ < 0) return;
    if (::close(fd_) != 0) fail(errno);
    fd_ = -1;
  }

  int fd_ = -1;
  std::string path_;
  qint64 written_ = 0;
  bool failed_ = false;
  int error_ = 0;
};

// What the canvas is drawn on, made before it and gone after it.
struct SpoolParts {
  FileSizeSignalIgnored signal;
  SpoolFile file;
  QPdfWriter writer{&file};
};

class SpooledCanvas : private SpoolParts, public PrinterCanvas {
 public:
  SpooledCanvas(const QPrinter& printer, QWidget* parent)
      : PrinterCanvas(static_cast<QPagedPaintDevice&>(writer)),
        parent_(parent),
        queue_(printer.printerName().section('/', 0, 0).toStdString()),
        options_(SpoolOptions(printer)) {
    writer.setResolution(printer.resolution());
    writer.setPageLayout(printer.pageLayout());
    writer.setTitle(printer.docName());
  }

  // Creates the document; false, with error(), when it cannot be.
  bool create() { return file.create(); }
  int error() const { return file.error(); }

  // A document that could no longer be written stops the printout at the page it failed on.
  bool newPage() override {
    const bool ok = PrinterCanvas::newPage();
    if (file.failed()) {
      failure_ = DocumentNotWritten(file.error());
      return false;
    }
    return ok;
  }

  bool end() override {
    const bool drawn = PrinterCanvas::end();
    if (!file.finish()) {
      failure_ = DocumentNotWritten(file.error());
      return false;
    }
    if (!drawn) return false;
    return handOver();
  }

  std::string failure() const override { return failure_; }

 private:
  // Hands the finished document to the scheduler away from the window's thread; the
  // window waits with its events running, and a note with a cancel button shows when it
  // takes longer than a moment.
  bool handOver() {
    const CupsLibrary* const library = Cups();
    if (library == nullptr) {
      failure_ = SchedulerUnreachable();
      return false;
    }
    HandOverOrder order{queue_, QFile::encodeName(writer.title()).toStdString(), file.path(),
                        options_};
    std::atomic<bool> cancelled{false};
    std::string failure;
    OffTheWindowThread([&] { failure = HandOver(*library, order, cancelled); }, parent_,
                       &cancelled);
    failure_ = failure;
    return failure_.empty();
  }

  QWidget* parent_;
  std::string queue_;
  std::vector<std::pair<std::string, std::string>> options_;
  std::string failure_;
};

}  // namespace

std::vector<std::pair<std::string, std::string>> SpoolOptions(const QPrinter& printer) {
  std::vector<std::pair<std::string, std::string>> options;
  const QPageLayout layout = printer.pageLayout();
  options.emplace_back("media", layout.pageSize().key().toStdString());
  const int copies = printer.copyCount();
  if (copies > 1) {
    options.emplace_back("copies", std::to_string(copies));
    if (printer.collateCopies()) options.emplace_back("Collate", "True");
  }
  const bool portrait = layout.orientation() == QPageLayout::Portrait;
  switch (printer.duplex()) {
    case QPrinter::DuplexNone:
      options.emplace_back("sides", "one-sided");
      break;
    case QPrinter::DuplexAuto:
      options.emplace_back("sides", portrait ? "two-sided-long-edge" : "two-sided-short-edge");
      break;
    case QPrinter::DuplexLongSide:
      options.emplace_back("sides", "two-sided-long-edge");
      break;
    case QPrinter::DuplexShortSide:
      options.emplace_back("sides", "two-sided-short-edge");
      break;
  }
  if (!portrait) options.emplace_back("landscape", "");
  const QStringList dialog = printer.printEngine()->property(kDialogJobOptions).toStringList();
  for (qsizetype i = 0; i + 1 < dialog.size(); i += 2) {
    if (LeavesPagesOut(dialog[i])) continue;
    options.emplace_back(dialog[i].toStdString(), dialog[i + 1].toStdString());
  }
  return options;
}

std::unique_ptr<PrinterCanvas> BeginSpooledJob(const QPrinter& printer, QWidget* parent) {
  if (printer.printerName().isEmpty()) return nullptr;
  auto canvas = std::make_unique<SpooledCanvas>(printer, parent);
  if (!canvas->create()) throw EInOutError(kIoPrintFailed, DocumentNotWritten(canvas->error()));
  if (!canvas->begin()) return nullptr;
  return canvas;
}

SchedulerState AskScheduler(QWidget* parent) {
  const CupsLibrary* const library = Cups();
  if (library == nullptr) return SchedulerState::Absent;
  const CupsLibrary& cups = *library;
  SchedulerState state = SchedulerState::Absent;
  OffTheWindowThread(
      [&] {
        const std::atomic<bool> never{false};
        Connection c(cups, Milliseconds(answerTimeout.load()), never);
        if (!c.open()) return;  // no scheduler at all
        ipp_t* request = cups.newRequest(IPP_OP_CUPS_GET_DEFAULT);
        cups.addString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                       "printer-name");
        ipp_t* response = cups.doRequest(c.http(), request, "/");
        if (response != nullptr) {
          cups.deleteIpp(response);
          state = SchedulerState::Answers;
        } else if (c.stopped() == Connection::Stop::Silent) {
          state = SchedulerState::Silent;
        }
      },
      parent, nullptr);
  return state;
}

std::string SchedulerSilentMessage() {
  return SchedulerSilent();
}

void SetSchedulerTimeouts(std::chrono::milliseconds answer, std::chrono::milliseconds handOver) {
  answerTimeout = answer.count();
  handOverTimeout = handOver.count();
}

std::chrono::milliseconds SchedulerAnswerTimeout() {
  return Milliseconds(answerTimeout.load());
}

}  // namespace print
