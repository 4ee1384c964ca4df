// Fuzz target: the saved-calculation reader. Any bytes are either refused with a message or
// opened; nothing else may happen (no crash, no exception out of the reader). A file that
// opens must open the same way again, and the record read from it, written out anew, must
// open too.
#include <cstdint>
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
  const std::string uudelleen = sheet::KirjoitaTallenne(sheet::LueTallenne(tavut));
  const auto toinen = sheet::TarkistaTallenne(uudelleen);
  fuzzing::Require(!toinen, "the record of an opened file, written anew, opens: " +
                                (toinen ? *toinen : std::string()));
  return 0;
}
