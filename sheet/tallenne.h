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
inline constexpr int kTallenneVersio = 1;
// Limits of what is read: the whole file and one line, in bytes.
inline constexpr std::size_t kTallenneEnintaan = 16u << 20;
inline constexpr std::size_t kRiviEnintaan = 1000;

// The file's text (UTF-8, line ends "\n").
std::string KirjoitaTallenne(const Tallenne& tallenne);

// The pieces of that text, for a file written line by line as the session goes on (the
// journal): the first line naming the format and its version; the lines of one command
// (its decimal separator's line first when it differs from `erotin`, which is then
// updated, and its failure's line after it); the line of a field's text; the last line.
std::string TallenteenTunnisterivi();
void KirjoitaTapahtuma(std::string& out, const Tapahtuma& tapahtuma, std::optional<char>& erotin);
void KirjoitaKentta(std::string& out, Field kentta, std::string_view teksti);
std::string TallenteenLoppurivi();

// A line of a field's text as the file holds it: nothing when the line (without its line
// end) is some other line; TallenneVirhe naming line `rivi` when it is a field's line that
// is not right (no such field, a text the field cannot hold).
std::optional<std::pair<Field, std::string>> LueKenttarivi(std::string_view s, int rivi);
// Whether the line (without its line end) has the shape of the file's lines: a word and
// texts in double quotes.
bool OnTallennerivi(std::string_view s);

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
