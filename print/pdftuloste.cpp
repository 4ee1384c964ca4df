#include "print/pdftuloste.h"

#include <langinfo.h>

#include <QPrinter>
#include <QString>
#include <cstdint>
#include <exception>
#include <optional>
#include <string>

#include "print/pdfkirjoitin.h"
#include "print/printercanvas.h"
#include "print/printout.h"
#include "sheet/tiedosto.h"

namespace print {
namespace {

// A print system whose one printer is a PDF file: no dialog to show. The document is laid
// out on the page of a high-resolution PDF printer and written by the checked PDF writer.
class PdfJarjestelma : public PrintSystem {
 public:
  PdfJarjestelma(const std::string& tiedosto, QPageSize::PageSizeId sivukoko)
      : printer_(QPrinter::HighResolution), tiedosto_(tiedosto) {
    printer_.setOutputFormat(QPrinter::PdfFormat);
    printer_.setPageSize(QPageSize(sivukoko));
    pdf_.kirjoitin().setResolution(printer_.resolution());
    pdf_.kirjoitin().setPageLayout(printer_.pageLayout());
    pdf_.kirjoitin().setTitle(QString());
  }

  bool chooseInDialog() override { return true; }

  Canvas* beginJob() override {
    aloitettu_ = true;
    if (!pdf_.Avaa(tiedosto_)) return nullptr;
    canvas_.emplace(pdf_.kirjoitin());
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
    return pdf_.Valmis();
  }

 private:
  QPrinter printer_;  // gives the page and the resolution; never opened
  std::string tiedosto_;
  PdfKirjoitin pdf_;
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
