// The saved-calculation file: writing a session record as text and reading it back. The
// format is described in tallenne.txt beside this file.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "sheet/nauhuri.h"

namespace sheet {

// The first line of a saved calculation is kTallenneTunniste, a blank and the version.
inline constexpr std::string_view kTallenneTunniste = "RUVELO-laskenta";
// Version 2 adds the fix line (HavaittuPaikka); files of version 1 are read as before.
inline constexpr int kTallenneVersio = 2;
// Limits of what is read: the whole file and one line, in bytes.
inline constexpr std::size_t kTallenneEnintaan = 16u << 20;
inline constexpr std::size_t kRiviEnintaan = 1000;

// The file's text (UTF-8, line ends "\n").
std::string KirjoitaTallenne(const Tallenne& tallenne);

// Reads a file's bytes. Throws TallenneVirhe, naming the line, for anything that is not a
// saved calculation this program can read.
Tallenne LueTallenne(std::string_view tavut);

// Reads the bytes and replays them on `kopio`, a freshly made sheet. On failure the copy is
// left half built and must be thrown away; nothing else is touched. Gives the record read.
Tallenne AvaaTallenne(std::string_view tavut, Kopio& kopio);

// Reads and replays the bytes on a sheet of its own and throws nothing: the refusal's
// message, or nothing when the file opens. A fuzz target needs no more than this.
std::optional<std::string> TarkistaTallenne(std::string_view tavut);

// Opens a saved calculation in place of the current one: reads it and replays it on a sheet
// of its own, and only when all of that succeeds puts the result into the window (view,
// working values, route store) and continues the record from it. On failure nothing is
// changed and the TallenneVirhe is passed on. `nakyma` is the view of `laskenta`.
void AvaaLaskenta(std::string_view tavut, Laskenta& laskenta, View& nakyma, Nauhuri& nauhuri);

}  // namespace sheet
