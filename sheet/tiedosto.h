// Files on disk: the one place where the program writes a file. Reading a whole file; writing
// one atomically (a temporary file in the same folder, written and flushed to the disk, then
// renamed over the old one), so that a failed write leaves the old file as it was; and the
// pieces every write is made of: the descriptor, the write of all bytes, the flush of a file
// and its folder, the guard against the file-size limit, the checked file whose end is
// verified, and the reasons of a failure in Finnish. Standard C++ and POSIX only.
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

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
// points to (through any chain of links; it need not exist yet) is the one written so. A
// write past the process's file-size limit fails like one on a full disk. On any failure the
// temporary file is removed, the old file is left untouched, and TiedostoVirhe (or what
// `kirjoita` threw) is raised.
void KirjoitaAtomisesti(const std::string& polku,
                        const std::function<void(const std::string& valiaikainen)>& kirjoita);

// Writes the text atomically as above.
void KirjoitaAtomisesti(const std::string& polku, const std::string& sisalto);

// What kind of failure the system's error number is, as the user is told of it.
enum class Vika {
  Kesken,      // 0: the file was found incomplete after writing
  Oikeudet,    // no permission
  EiOle,       // the file or a folder on its path is not there
  EiKansio,    // something on the path is not a folder
  OnKansio,    // the name is a folder's
  Taynna,      // no room on the disk
  VainLuku,    // the disk cannot be written
  PitkaNimi,   // the name is too long
  LiianSuuri,  // the file would pass the file-size limit
  Levyvirhe,   // the disk failed to read or write
  Muu,
};
Vika VianLaji(int virhe);

// Why a file operation failed, for the system's error number `virhe`, as the user is told
// (in Finnish; 0 for a file found incomplete after writing).
std::string TiedostoSyy(int virhe);

// The failure of writing `polku` for the system's error number `virhe`, said as the writes
// above say it; 0 for a file found incomplete after writing.
TiedostoVirhe Tallennusvirhe(const std::string& polku, int virhe);

// An open file descriptor, closed with the object; an flock on it goes with it.
class Kuvaaja {
 public:
  Kuvaaja() = default;
  explicit Kuvaaja(int fd) : fd_(fd) {}
  ~Kuvaaja();
  Kuvaaja(Kuvaaja&& o) noexcept : fd_(o.release()) {}
  Kuvaaja& operator=(Kuvaaja&& o) noexcept;
  int get() const { return fd_; }
  int release();

 private:
  int fd_ = -1;
};

// The system's write, or a stand-in for it in tests.
using Kirjoitus = ssize_t (*)(int fd, const void* tavut, std::size_t n);

// Writes all the bytes to `fd`: a write cut short goes on with the rest, an interrupted
// one is tried again. The system's error number of the write that failed (ENOSPC for one
// that wrote nothing), 0 when all were written.
int KirjoitaKaikki(int fd, std::string_view tavut, Kirjoitus kirjoitus = ::write);

// Flushes the folder to the disk, so that a name made or removed in it stays; best effort.
void SynkronoiKansio(const std::string& kansio);

// The folder of a path ("." for a bare name) and the name in it.
std::string Kansio(const std::string& polku);
std::string Nimi(const std::string& polku);

// The file a name stands for: the name itself, or, for a symbolic link, the file it points
// to (through any chain of links), which need not exist yet. Throws TiedostoVirhe for a link
// that cannot be read or a loop of links, naming `polku`.
std::string Kohde(const std::string& polku);

// The last `n` bytes of the file, to check that it was written to its end; empty when the
// file is shorter or cannot be read.
std::string Loppu(const std::string& polku, std::size_t n);

// While one lives, a write past the process's file-size limit fails with EFBIG instead of
// ending the program, so that it is reported like a full disk. The first to be made sets
// the signal aside for the whole process, the last to go puts it back; any thread.
class TiedostokokoSallittu {
 public:
  TiedostokokoSallittu();
  ~TiedostokokoSallittu();
  TiedostokokoSallittu(const TiedostokokoSallittu&) = delete;
  TiedostokokoSallittu& operator=(const TiedostokokoSallittu&) = delete;
};

// A file written unbuffered with every write checked, and checked whole when it is closed.
// After the first failed write every later one is refused too, so that a document cut short
// is never taken for a whole one.
class TarkistettuTiedosto {
 public:
  TarkistettuTiedosto() = default;
  // Closes the file; a file made by Luo is removed.
  ~TarkistettuTiedosto();
  TarkistettuTiedosto(const TarkistettuTiedosto&) = delete;
  TarkistettuTiedosto& operator=(const TarkistettuTiedosto&) = delete;

  // Opens the file `polku`, emptied (it must exist: the atomic write has made it); false,
  // with virhe(), when it cannot be.
  bool Avaa(const std::string& polku);
  // Makes a new file of a free name "<etuliite>XXXXXX" of its own, removed with the object;
  // false, with virhe(), when it cannot be.
  bool Luo(const std::string& etuliite);

  // Writes all the bytes; false once any write failed.
  bool Kirjoita(std::string_view tavut);

  // Closes the file and checks that it is whole: every write succeeded, the file holds all
  // that was written (something), and its last `hanta` bytes hold `paate`. The system's
  // error number of the first failure (0 when only the check of the content failed), or
  // nothing when the file is whole.
  std::optional<int> Valmis(std::string_view paate, std::size_t hanta);

  bool epaonnistunut() const { return epaonnistunut_; }
  int virhe() const { return virhe_; }
  const std::string& polku() const { return polku_; }

 private:
  bool Epaonnistui(int virhe);
  void Sulje();

  std::string polku_;
  int fd_ = -1;
  bool oma_ = false;  // made by Luo: removed with the object
  off_t kirjoitettu_ = 0;
  bool epaonnistunut_ = false;
  int virhe_ = 0;
};

}  // namespace sheet
