// The printout saved as a PDF file: the same document as the print command's, laid out by
// the same printing code on a PDF page instead of a printer, without any printer installed.
#pragma once

#include <QPageSize>
#include <string>

#include "sheet/sheet.h"

namespace print {

// The paper of the user's locale: its LC_PAPER size where the C library tells it (Letter
// where that is the locale's paper), A4 otherwise.
QPageSize::PageSizeId PaikallinenSivukoko();

// Writes the printout of the calculation, as the sheet holds it now, into the PDF file,
// atomically (the old file stays as it was when writing fails). Throws
// sheet::TiedostoVirhe, EPrinter and EInOutError; the sheet is not changed.
void TallennaPdf(const sheet::Laskenta& laskenta, const std::string& polku,
                 QPageSize::PageSizeId sivukoko = PaikallinenSivukoko());

}  // namespace print
