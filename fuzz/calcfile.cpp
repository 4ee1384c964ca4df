// Fuzz target: the saved-calculation reader. Any bytes are either refused with a message or
// opened; nothing else may happen (no crash, no exception out of the reader). A file that
// opens must open the same way again, and the record it opened as, written out anew (always
// of the current version, with the results), must open to the same results; a file of the
// current version gives back its own bytes' record. A record without its results section
// is also read as a journal is.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "fuzz/fuzzing.h"
#include "sheet/tallenne.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view tavut(reinterpret_cast<const char*>(data), size);
  const auto tulos = sheet::TarkistaTallenne(tavut);
  if (tulos) {
    fuzzing::Require(!tulos->empty(), "a refusal says why");
    return 0;
  }
  fuzzing::Require(!sheet::TarkistaTallenne(tavut), "an opened file opens again");
  auto kopio = std::make_unique<sheet::Kopio>();
  const sheet::Tallenne avattu = sheet::AvaaTallenne(tavut, *kopio);
  const std::string uudelleen = sheet::KirjoitaTallenne(avattu);
  const auto toinen = sheet::TarkistaTallenne(uudelleen);
  fuzzing::Require(!toinen, "the record of an opened file, written anew, opens: " +
                                (toinen ? *toinen : std::string()));
  fuzzing::Require(sheet::LueTallenne(uudelleen) == avattu,
                   "the record written anew reads back as the same record");
  // Read as a journal, an opened file opens the same: the journal's way forgives only what
  // is missing at the end, never what is there.
  auto paivakirja = std::make_unique<sheet::Kopio>();
  fuzzing::Require(sheet::AvaaTallenne(tavut, *paivakirja, sheet::Lukutapa::Paivakirja) == avattu,
                   "a saved file read as a journal gives the same record");
  return 0;
}
