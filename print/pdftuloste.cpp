#include "print/pdftuloste.h"

#include <langinfo.h>

#include <QPrinter>
#include <QString>
#include <cstdint>
#include <optional>

#include "print/printercanvas.h"
#include "print/printout.h"
#include "sheet/tiedosto.h"

namespace print {
namespace {

// A print system whose one printer is a PDF file: no dialog to show.
class PdfJarjestelma : public PrintSystem {
 public:
  PdfJarjestelma(const QString& tiedosto, QPageSize::PageSizeId sivukoko)
      : printer_(QPrinter::HighResolution) {
    printer_.setOutputFormat(QPrinter::PdfFormat);
    printer_.setOutputFileName(tiedosto);
    printer_.setPageSize(QPageSize(sivukoko));
  }

  bool chooseInDialog() override { return true; }

  Canvas* beginJob() override {
    printer_.setDocName(QString());
    canvas_.emplace(printer_);
    if (!canvas_->begin()) {
      canvas_.reset();
      return nullptr;
    }
    return &*canvas_;
  }

 private:
  QPrinter printer_;
  std::optional<PrinterCanvas> canvas_;  // declared after the printer: ended before it goes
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
    PdfJarjestelma jarjestelma(QString::fromStdString(valiaikainen), sivukoko);
    Tulosta(tuloste, jarjestelma);
  });
}

}  // namespace print
