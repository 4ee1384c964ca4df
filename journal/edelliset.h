// The previous calculations: the last ten calculations whose windows were closed cleanly,
// which "Avaa edellinen laskenta…" lists. The newest is "edellinen.ruvelo" in the journal's
// folder (where a window of an older version left its one); the older ones are kept in a
// folder of their own beside it, "<folder>-edelliset", each under a name that holds the
// time it was closed and the process that closed it. Standard C++ and POSIX only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace journal {

// How many previous calculations are kept.
inline constexpr std::size_t kEdellisiaEnintaan = 10;

// The folder of the older previous calculations, beside the journal's folder `kansio`.
std::string EdellistenKansio(const std::string& kansio);

// The name of an older previous calculation closed at `suljettu` (nanoseconds since the
// epoch, local time) by process `pid`: "edellinen-20261216-215910-123456789-4242.ruvelo".
std::string EdellisenNimi(std::int64_t suljettu, long pid);

// One previous calculation on disk.
struct Edellinen {
  std::string polku;
  std::int64_t suljettu = 0;  // when it was closed (its modification time), nanoseconds
};

// Newest first; equal times in the order of their paths, the newest file first.
void JarjestaUusinEnsin(std::vector<Edellinen>& e);

// Those beyond the newest `enintaan` of a list in the order above: the ones to remove.
std::vector<Edellinen> Karsittavat(const std::vector<Edellinen>& uusinEnsin,
                                   std::size_t enintaan = kEdellisiaEnintaan);

// The previous calculations kept for the journal's folder `kansio`, newest first.
std::vector<Edellinen> Edelliset(const std::string& kansio);

// Keeps the saved calculation `tallenne` as the newest previous calculation: the one
// there was is copied into the older ones' folder, the new one written in its place, and
// the oldest beyond ten removed. Every file is written atomically; windows closing at the
// same moment take turns (a lock on the folder), so that none replaces another's. Throws
// sheet::TiedostoVirhe, in Finnish; the older calculations are then left as they were.
void KirjoitaEdellinen(const std::string& kansio, const std::string& tallenne);

// What the list shows of a previous calculation.
struct Tiivistelma {
  std::string lahto;  // the departure as the table writes it, "N59°55,0' E24°20,0'"
  int etappeja = 0;   // legs in the table
  std::string virhe;  // why the file cannot be opened, empty when it can
};

// Reads a saved calculation's bytes (replayed as "Avaa laskenta" would) into what the
// list shows of it. Never throws: a file that cannot be opened says why in `virhe`.
Tiivistelma Tiivista(std::string_view tavut);

// The time a calculation was closed, in local time: "16.12.2026 klo 21.59".
std::string SulkemisAika(std::int64_t suljettu);

}  // namespace journal
