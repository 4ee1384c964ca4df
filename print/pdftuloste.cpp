#include "print/pdftuloste.h"

#include <fcntl.h>
#include <langinfo.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QIODevice>
#include <QPdfWriter>
#include <QPrinter>
#include <QString>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <exception>
#include <optional>
#include <string>
#include <utility>

#include "print/printercanvas.h"
#include "print/printout.h"
#include "sheet/tiedosto.h"

namespace print {
namespace {

// While it lives, a write past the process's file-size limit fails with EFBIG instead of
// ending the program, so that it is reported like a full disk.
class TiedostokokoSallittu {
 public:
  TiedostokokoSallittu() {
    struct sigaction ohita {};
    ohita.sa_handler = SIG_IGN;
    sigemptyset(&ohita.sa_mask);
    talletettu_ = ::sigaction(SIGXFSZ, &ohita, &vanha_) == 0;
  }
  ~TiedostokokoSallittu() {
    if (talletettu_) ::sigaction(SIGXFSZ, &vanha_, nullptr);
  }
  TiedostokokoSallittu(const TiedostokokoSallittu&) = delete;
  TiedostokokoSallittu& operator=(const TiedostokokoSallittu&) = delete;

 private:
  struct sigaction vanha_ {};
  bool talletettu_ = false;
};

// The PDF file as it is written: unbuffered, every write checked. After the first failed
// write every later one is refused too, so that a document cut short is never taken for a
// whole one.
class PdfTiedosto : public QIODevice {
 public:
  explicit PdfTiedosto(std::string polku) : polku_(std::move(polku)) {}
  ~PdfTiedosto() override { sulje(); }
  PdfTiedosto(const PdfTiedosto&) = delete;
  PdfTiedosto& operator=(const PdfTiedosto&) = delete;

  // Opens the (already made, empty) file; false, with the failure kept, when it cannot be.
  bool avaa() {
    fd_ = ::open(polku_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd_ < 0) return epaonnistui(errno);
    return open(QIODevice::WriteOnly | QIODevice::Unbuffered);
  }

  // Closes the file and checks that the document is whole, as the print command checks its
  // spool file: every write succeeded, the file holds all that was written, and it ends
  // with the PDF trailer. The system's error number of the first failure (0 when only the
  // check of the content failed), or nothing when the document is whole.
  std::optional<int> valmis() {
    QIODevice::close();
    sulje();
    if (epaonnistunut_) return virhe_;
    struct stat st {};
    if (::stat(polku_.c_str(), &st) != 0) return errno;
    if (st.st_size != kirjoitettu_ || st.st_size == 0) return 0;
    // The trailer, "%%EOF" and a line end, is the last thing written.
    char loppu[16] = {};
    const int fd = ::open(polku_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno;
    const off_t kohta = st.st_size > 8 ? st.st_size - 8 : 0;
    const ssize_t n = ::pread(fd, loppu, 8, kohta);
    ::close(fd);
    if (n <= 0 || !std::strstr(loppu, "%%EOF")) return 0;
    return std::nullopt;
  }

 protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char* data, qint64 koko) override {
    if (epaonnistunut_ || fd_ < 0) return -1;  // the document is lost already
    qint64 tehty = 0;
    while (tehty < koko) {
      const ssize_t n = ::write(fd_, data + tehty, static_cast<std::size_t>(koko - tehty));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        epaonnistui(n < 0 ? errno : ENOSPC);
        return -1;
      }
      tehty += n;
      kirjoitettu_ += n;
    }
    return tehty;
  }

 private:
  bool epaonnistui(int virhe) {
    if (!epaonnistunut_) virhe_ = virhe;
    epaonnistunut_ = true;
    return false;
  }
  void sulje() {
    if (fd_ < 0) return;
    if (::close(fd_) != 0) epaonnistui(errno);
    fd_ = -1;
  }

  std::string polku_;
  int fd_ = -1;
  qint64 kirjoitettu_ = 0;
  bool epaonnistunut_ = false;
  int virhe_ = 0;
};

// A print system whose one printer is a PDF file: no dialog to show. The document is laid
// out on the page of a high-resolution PDF printer and written through a checked file.
class PdfJarjestelma : public PrintSystem {
 public:
  PdfJarjestelma(const std::string& tiedosto, QPageSize::PageSizeId sivukoko)
      : printer_(QPrinter::HighResolution), tiedosto_(tiedosto) {
    printer_.setOutputFormat(QPrinter::PdfFormat);
    printer_.setPageSize(QPageSize(sivukoko));
    kirjoitin_.setResolution(printer_.resolution());
    kirjoitin_.setPageLayout(printer_.pageLayout());
    kirjoitin_.setTitle(QString());
  }

  bool chooseInDialog() override { return true; }

  Canvas* beginJob() override {
    aloitettu_ = true;
    if (!tiedosto_.avaa()) return nullptr;
    canvas_.emplace(kirjoitin_);
    if (!canvas_->begin()) {
      canvas_.reset();
      return nullptr;
    }
    return &*canvas_;
  }

  // Ends the document (when the job did not) and checks it: the failure, or nothing (also
  // when no job began).
  std::optional<int> valmis() {
    canvas_.reset();
    if (!aloitettu_) return std::nullopt;
    return tiedosto_.valmis();
  }

 private:
  TiedostokokoSallittu signaali_;
  QPrinter printer_;  // gives the page and the resolution; never opened
  PdfTiedosto tiedosto_;
  QPdfWriter kirjoitin_{&tiedosto_};
  std::optional<PrinterCanvas> canvas_;  // declared after the writer: ended before it goes
  bool aloitettu_ = false;
};

}  // namespace

QPageSize::PageSizeId PaikallinenSivukoko() {
#ifdef _NL_PAPER_WIDTH
  const auto leveys = reinterpret_cast<std::intptr_t>(nl_langinfo(_NL_PAPER_WIDTH));
  const auto korkeus = reinterpret_cast<std::intptr_t>(nl_langinfo(_NL_PAPER_HEIGHT));
  if (leveys == 216 && korkeus == 279) return QPageSize::Letter;
  if (leveys == 216 && korkeus == 356) return QPageSize::Legal;
#endif
  return QPageSize::A4;
}

void TallennaPdf(const sheet::Laskenta& laskenta, const std::string& polku,
                 QPageSize::PageSizeId sivukoko) {
  // The picture is taken first: handing a page on lets window events run.
  const Tuloste tuloste = Tilannekuva(laskenta);
  sheet::KirjoitaAtomisesti(polku, [&](const std::string& valiaikainen) {
    PdfJarjestelma jarjestelma(valiaikainen, sivukoko);
    std::exception_ptr tulostus;
    try {
      Tulosta(tuloste, jarjestelma);
    } catch (...) {
      tulostus = std::current_exception();
    }
    // A file that could not be written whole says so, whatever the printout made of it.
    if (const std::optional<int> virhe = jarjestelma.valmis()) {
      throw sheet::Tallennusvirhe(polku, *virhe);
    }
    if (tulostus) std::rethrow_exception(tulostus);
  });
}

}  // namespace print
