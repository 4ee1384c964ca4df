// Files on disk: reading a whole file, and writing one atomically (a temporary file in the
// same folder, written and flushed to the disk, then renamed over the old one), so that a
// failed write leaves the old file as it was.
#pragma once

#include <functional>
#include <string>

#include "nav/errors.h"

namespace sheet {

// A file that could not be read or written; the message says which and why, in Finnish.
class TiedostoVirhe : public nav::Exception {
 public:
  using nav::Exception::Exception;
};

// The whole file; refuses a file larger than `enintaan` bytes. Throws TiedostoVirhe.
std::string LueTiedosto(const std::string& polku, std::size_t enintaan);

// Writes the file atomically: `kirjoita` is given the path of a new temporary file in the
// same folder and fills it (it throws on failure); the file is then flushed to the disk and
// renamed over `polku`. When `polku` is a symbolic link, the link stays and the file it
// points to (through any chain of links; it need not exist yet) is the one written so. On any
// failure the temporary file is removed, the old file is left untouched, and TiedostoVirhe (or what
// `kirjoita` threw) is raised.
void KirjoitaAtomisesti(const std::string& polku,
                        const std::function<void(const std::string& valiaikainen)>& kirjoita);

// Writes the text atomically as above.
void KirjoitaAtomisesti(const std::string& polku, const std::string& sisalto);

// Why a file operation failed, for the system's error number `virhe`, as the user is told
// (in Finnish; 0 for a file found incomplete after writing).
std::string TiedostoSyy(int virhe);

// The failure of writing `polku` for the system's error number `virhe`, said as the writes
// above say it; 0 for a file found incomplete after writing.
TiedostoVirhe Tallennusvirhe(const std::string& polku, int virhe);

}  // namespace sheet
