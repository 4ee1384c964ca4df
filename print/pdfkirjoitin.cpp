#include "print/pdfkirjoitin.h"

namespace print {

bool PdfKirjoitin::Avaa(const std::string& polku) {
  return Aloita(tiedosto_.Avaa(polku));
}

bool PdfKirjoitin::Luo(const std::string& etuliite) {
  return Aloita(tiedosto_.Luo(etuliite));
}

bool PdfKirjoitin::Aloita(bool avattu) {
  return avattu && laite_.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

std::optional<int> PdfKirjoitin::Valmis() {
  laite_.close();
  // The trailer, "%%EOF" and a line end, is the last thing written.
  return tiedosto_.Valmis("%%EOF", 8);
}

qint64 PdfKirjoitin::Laite::writeData(const char* data, qint64 koko) {
  if (!tiedosto_.Kirjoita(std::string_view(data, static_cast<std::size_t>(koko)))) return -1;
  return koko;
}

}  // namespace print
