#include "print/spooledjob.h"

#include <cups/cups.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QPageLayout>
#include <QPdfWriter>
#include <QPrintEngine>
#include <QPrinter>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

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
                     Resolve(library, "cupsLastError", cups.lastError);
    return all ? &cups : nullptr;
  }();
  return loaded;
}

std::string SchedulerUnreachable() {
  return std::string("Tulostuspalveluun ei saatu yhteyttä") + kNothingPrinted;
}

// The scheduler could not be reached, or refused the job or its document.
std::string SchedulerFailure(const CupsLibrary& cups, const std::string& queue) {
  const ipp_status_t status = cups.lastError();
  switch (status) {
    case IPP_STATUS_ERROR_SERVICE_UNAVAILABLE:
    case IPP_STATUS_ERROR_INTERNAL:  // the connection failed or broke
      return SchedulerUnreachable();
    case IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS:
      return "Tulostin " + queue + " ei ota nyt töitä vastaan" + kNothingPrinted;
    case IPP_STATUS_ERROR_NOT_FOUND:
      return "Tulostinta " + queue + " ei löydy" + kNothingPrinted;
    case IPP_STATUS_ERROR_FORBIDDEN:
    case IPP_STATUS_ERROR_NOT_AUTHORIZED:
    case IPP_STATUS_ERROR_NOT_AUTHENTICATED:
      return "Tulostimelle " + queue + " ei ole käyttöoikeutta" + kNothingPrinted;
    default: {
      char code[16];
      std::snprintf(code, sizeof code, "0x%04x", static_cast<unsigned>(status));
      return "Tulostin " + queue + " ei ottanut tulostetta vastaan (tulostuspalvelun virhe " +
             code + ")" + kNothingPrinted;
    }
  }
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
  explicit SpooledCanvas(const QPrinter& printer)
      : PrinterCanvas(static_cast<QPagedPaintDevice&>(writer)),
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
  // Hands the document to the scheduler: a job on the queue, then the document, whole.
  // A job whose document did not get through whole is cancelled.
  bool handOver() {
    const CupsLibrary* const library = Cups();
    if (library == nullptr) {
      failure_ = SchedulerUnreachable();
      return false;
    }
    const CupsLibrary& cups = *library;
    cups_option_t* options = nullptr;
    int count = 0;
    for (const auto& [name, value] : options_) {
      count = cups.addOption(name.c_str(), value.c_str(), count, &options);
    }
    const QByteArray title = QFile::encodeName(writer.title());
    const int job =
        cups.createJob(CUPS_HTTP_DEFAULT, queue_.c_str(), title.constData(), count, options);
    cups.freeOptions(count, options);
    if (job == 0) {
      failure_ = SchedulerFailure(cups, queue_);
      return false;
    }

    http_status_t status =
        cups.startDocument(CUPS_HTTP_DEFAULT, queue_.c_str(), job, nullptr, CUPS_FORMAT_PDF, 1);
    const int fd = ::open(file.path().c_str(), O_RDONLY | O_CLOEXEC);
    int readError = fd < 0 ? errno : 0;
    bool readFailed = fd < 0;
    char buffer[65536];
    while (!readFailed && status == HTTP_STATUS_CONTINUE) {
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        readError = errno;
        readFailed = true;
      }
      if (n <= 0) break;
      status = cups.writeRequestData(CUPS_HTTP_DEFAULT, buffer, static_cast<std::size_t>(n));
    }
    if (fd >= 0) ::close(fd);
    // The document is finished only when all of it went out; otherwise the request is
    // left unfinished and the job cancelled, so that no part of the printout comes out.
    const bool sent = !readFailed && status == HTTP_STATUS_CONTINUE &&
                      cups.finishDocument(CUPS_HTTP_DEFAULT, queue_.c_str()) == IPP_STATUS_OK;
    if (sent) return true;
    failure_ = readFailed ? DocumentNotWritten(readError) : SchedulerFailure(cups, queue_);
    cups.cancelJob2(CUPS_HTTP_DEFAULT, queue_.c_str(), job, 0);
    return false;
  }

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

std::unique_ptr<PrinterCanvas> BeginSpooledJob(const QPrinter& printer) {
  if (printer.printerName().isEmpty()) return nullptr;
  auto canvas = std::make_unique<SpooledCanvas>(printer);
  if (!canvas->create()) throw EInOutError(kIoPrintFailed, DocumentNotWritten(canvas->error()));
  if (!canvas->begin()) return nullptr;
  return canvas;
}

}  // namespace print
