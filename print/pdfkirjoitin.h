// The checked PDF writer: a PDF document written into a file through checked writes, and
// the file checked whole when the document ends. Every PDF the program writes goes through
// it: the printout saved as a PDF file, the print job's spool file and the route plot's PDF
// image.
#pragma once

#include <QIODevice>
#include <QPdfWriter>
#include <optional>
#include <string>

#include "sheet/tiedosto.h"

namespace print {

// Neither copied nor moved: the writer draws into the device beside it.
class PdfKirjoitin {
 public:
  // Writes into the file `polku`, which exists and is emptied (the atomic write has made
  // it); false, with virhe(), when it cannot be opened.
  bool Avaa(const std::string& polku);
  // Writes into a new file "<etuliite>XXXXXX" of its own, removed with the writer; false,
  // with virhe(), when it cannot be made.
  bool Luo(const std::string& etuliite);

  // The writer to paint on; its page, resolution and title are the caller's to set.
  QPdfWriter& kirjoitin() { return kirjoitin_; }

  // Closes the file and checks that the document is whole: every write succeeded, the file
  // holds all that was written, and it ends with the PDF trailer. The system's error number
  // of the first failure (0 when only the check of the content failed), or nothing when the
  // document is whole. The painting must have ended.
  std::optional<int> Valmis();

  // Whether a write has failed already (the document is lost), and its error number.
  bool epaonnistunut() const { return tiedosto_.epaonnistunut(); }
  int virhe() const { return tiedosto_.virhe(); }
  const std::string& polku() const { return tiedosto_.polku(); }

 private:
  // The writer's output: unbuffered, every write checked.
  class Laite : public QIODevice {
   public:
    explicit Laite(sheet::TarkistettuTiedosto& tiedosto) : tiedosto_(tiedosto) {}

   protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 koko) override;

   private:
    sheet::TarkistettuTiedosto& tiedosto_;
  };

  bool Aloita(bool avattu);

  sheet::TiedostokokoSallittu koko_;  // while the writer lives
  sheet::TarkistettuTiedosto tiedosto_;
  Laite laite_{tiedosto_};
  QPdfWriter kirjoitin_{&laite_};
};

}  // namespace print
