// The journal of a calculation: while the program runs, every command the recorder records
// is appended to a file in the user's state folder, in the saved calculation's lines, so
// that a calculation cut short by a crash, a kill or a power loss can be had back. Each
// window keeps its own journal, locked while its process lives; a clean end turns it into
// "the previous calculation". Standard C++ and POSIX only.
//
// The file: the saved calculation's first line (format and version), a comment, then one
// entry per call of Paivakirja::Kirjaa, each ending in an empty line: the lines of the
// commands recorded since the last entry (decimal separator, command, failure, as a saved
// calculation writes them), then the texts of the fields that changed since the last
// entry. An entry is written with one write and reaches the disk before the next command
// runs when it holds a command that changed the calculation. An entry without its empty
// line was cut short, and is dropped when the journal is read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sheet/nauhuri.h"
#include "sheet/tiedosto.h"
#include "sheet/view.h"

namespace journal {

// The state folder: $XDG_STATE_HOME/ruvelo when that is an absolute path, else
// $HOME/.local/state/ruvelo; empty when neither is known.
std::string Tilakansio(const char* xdgStateHome, const char* home);
// The same from the process's environment.
std::string Tilakansio();

// Names of the files in the state folder.
inline constexpr std::string_view kEdellinen = "edellinen.ruvelo";  // the previous calculation
inline constexpr std::string_view kEtuliite = "paivakirja-";        // journals
inline constexpr std::string_view kPaate = ".ruvelo";

// Whether the command changes the calculation (departure, leg, calculate, undo, finish, a fix
// kept or removed):
// its entry is flushed to the disk before the next command runs.
bool MuuttaaLaskentaa(sheet::Toiminto t);

// An open file descriptor, closed with the object; an flock on it goes with it.
using Kuvaaja = sheet::Kuvaaja;

// The journal of one window.
class Paivakirja {
 public:
  // Nothing is written before the first command: a window that is only opened and closed
  // leaves no file.
  explicit Paivakirja(std::string kansio);
  // Leaves the file as it is (an end without Lopeta is an interrupted one) and unlocks it.
  ~Paivakirja();
  Paivakirja(const Paivakirja&) = delete;
  Paivakirja& operator=(const Paivakirja&) = delete;

  // Brings the journal up to the record: appends the commands recorded since the last call
  // with the field texts that changed. Writes a new file (the whole record, then the old
  // file removed) when there is none yet, when the record was replaced (an opened
  // calculation) or when an earlier write failed. Throws sheet::TiedostoVirhe, in Finnish,
  // when the journal cannot be written; the next call tries again.
  void Kirjaa(const sheet::Nauhuri& nauhuri, const sheet::View& nakyma);

  // A clean end: a record with commands is written as the newest previous calculation
  // (the older ones kept, the last ten in all: journal/edelliset.h) and the journal is
  // removed. Throws sheet::TiedostoVirhe when the
  // previous calculation cannot be written; the journal is then kept.
  void Lopeta(const sheet::Tallenne& tallenne);

  // The journal's path, empty while there is none.
  const std::string& polku() const { return polku_; }
  const std::string& kansio() const { return kansio_; }

 private:
  void Aloita(const sheet::Nauhuri& nauhuri, const sheet::View& nakyma);
  // The lines of the fields whose texts changed since the journal last wrote them.
  void Kentat(std::string& out, const sheet::View& nakyma);

  // While the journal is kept, a write past the file-size limit fails as one on a full disk.
  sheet::TiedostokokoSallittu koko_;
  std::string kansio_;
  std::string polku_;
  Kuvaaja fd_;
  bool rikki_ = false;  // the last write failed: the file may end in a half entry
  std::size_t kirjattu_ = 0;
  int versio_ = 0;  // the file format version of the journal's first line
  std::size_t sukupolvi_ = 0;
  std::optional<char> erotin_;
  std::vector<std::optional<std::string>> kentat_;  // as the journal last wrote them
};

// A journal read back.
struct Palautus {
  std::string tallenne;       // a saved calculation's text, what "Avaa laskenta" opens
  std::size_t komentoja = 0;  // commands it holds
  bool katkennut = false;     // the last entry was cut short and dropped
};

// Reads a journal's bytes and replays them: every complete entry, the field texts as the
// last of them left them. A cut-short last entry is dropped; a fault anywhere before it,
// or a command whose replay differs from the journal, throws sheet::TallenneVirhe naming
// the line, as a damaged saved calculation does (a journal of a later version included).
Palautus LuePaivakirja(std::string_view tavut);

// A journal of an earlier run whose process is gone, locked now by this process.
struct Keskeytynyt {
  std::string polku;
  Kuvaaja lukko;
  std::int64_t muutettu = 0;  // modification time, nanoseconds
};

// The paths of the files in the folder named "<etuliite>….ruvelo", in no order.
std::vector<std::string> Polut(const std::string& kansio, std::string_view etuliite);

// The journals in the folder that no living process holds, newest first, each locked.
std::vector<Keskeytynyt> EtsiKeskeytyneet(const std::string& kansio);

// The bytes of a journal (at most 256 MiB). Throws sheet::TiedostoVirhe.
std::string LueKokonaan(const Keskeytynyt& k);

// What was found at start: the interrupted calculation to offer, the refused journals'
// messages (left in place, renamed "vioittunut-..." unless of a later version), the
// others kept as saved calculations in the folder.
struct Loydot {
  std::optional<Keskeytynyt> tarjottava;
  Palautus palautus;  // tarjottava's journal read
  std::vector<std::string> virheet;
  std::vector<std::string> sailytetyt;  // paths of the saved calculations written
};

// Looks for interrupted journals: the newest that holds commands is offered; every other
// one with commands is written as "keskeytynyt-<time>.ruvelo" and removed; those without
// commands are removed.
Loydot Etsi(const std::string& kansio);

// The offered journal refused: kept as the newest previous calculation, then removed.
void SailytaEdellisena(const std::string& kansio, Keskeytynyt& k, const Palautus& p);
// The offered journal restored (or its calculation saved elsewhere): removed.
void Poista(Keskeytynyt& k);
// A journal that could not be replayed: renamed "vioittunut-<name>", its bytes untouched.
std::string MerkitseVioittuneeksi(Keskeytynyt& k);

// The newest previous calculation's path.
std::string EdellinenPolku(const std::string& kansio);

// Makes the folder (and its parents) as needed, the folder itself with mode 0700. Throws
// sheet::TiedostoVirhe.
void LuoKansio(const std::string& kansio);

}  // namespace journal
