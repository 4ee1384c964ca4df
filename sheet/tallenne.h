// The saved-calculation file: writing a session record as text and reading it back. The
// format is described in tallenne.txt beside this file.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sheet/nauhuri.h"

namespace sheet {

// The first line of a saved calculation is kTallenneTunniste, a blank and the version.
// Version 2 adds the results section and matches failures by their kind; version 3 a fix
// the reckoning continues from (HavaittuPaikka with kJatka). Files of the earlier versions
// are still read and replayed as before.
inline constexpr std::string_view kTallenneTunniste = "RUVELO-laskenta";
inline constexpr int kTallenneVersio = 3;
// The lowest version that holds the commands, which is the one written: 3 when a fix the
// reckoning continues from is among them, otherwise 2, so that a calculation that does not
// need the new lines opens in the programs that read version 2.
int TallenteenVersio(const std::vector<Tapahtuma>& tapahtumat);
// Limits of what is read: the whole file and one line, in bytes.
inline constexpr std::size_t kTallenneEnintaan = 16u << 20;
inline constexpr std::size_t kRiviEnintaan = 1000;

// The file's text (UTF-8, line ends "\n"), of the version TallenteenVersio gives: the
// header, the commands, the results (when the record has them), the field texts (when it
// has them) and the last line.
std::string KirjoitaTallenne(const Tallenne& tallenne);

// The pieces of that text, for a record written piece by piece (a journal):
// The first line, of the version the commands need, and the comment after it.
std::string TallenteenOtsake(const std::vector<Tapahtuma>& tapahtumat = {});
// One command's lines: a separator line when `erotin` (the separator of the lines written
// so far, nothing before the first command) differs from the command's, which updates it;
// the command line; its failure line when it failed.
void KirjoitaKomento(std::string& out, const Tapahtuma& tapahtuma, std::optional<char>& erotin);
// The results section.
void KirjoitaTulokset(std::string& out, const Tulokset& tulokset);
// The field texts and the last line.
void KirjoitaLoppu(std::string& out, const std::vector<std::pair<Field, std::string>>& kentat);
// One field's text line (a journal writes those of the fields that changed after each
// command).
void KirjoitaKentta(std::string& out, Field kentta, std::string_view teksti);

// A line of a field's text as the file holds it: nothing when the line (without its line
// end) is some other line; TallenneVirhe naming line `rivi` when it is a field's line that
// is not right (no such field, a text the field cannot hold).
std::optional<std::pair<Field, std::string>> LueKenttarivi(std::string_view s, int rivi);
// Whether the line (without its line end) has the shape of the file's lines: a word and
// texts in double quotes.
bool OnTallennerivi(std::string_view s);

// What the reader asks of the bytes.
enum class Lukutapa {
  // A saved calculation: a file of version 2 holds its results, every field text and the
  // last line "loppu".
  Tallenne,
  // A record written as it goes (a journal): the header and the commands are enough; the
  // results, the field texts (all or none) and the last line are read and checked when they
  // are there. Nothing is forgiven in what is there: a torn last line is the caller's to
  // cut off first.
  Paivakirja,
};

// Reads a file's bytes. Throws TallenneVirhe, naming the line, for anything that is not a
// saved calculation this program can read.
Tallenne LueTallenne(std::string_view tavut, Lukutapa tapa = Lukutapa::Tallenne);

// Reads the bytes and replays them on `kopio`, a freshly made sheet. On failure the copy is
// left half built and must be thrown away; nothing else is touched. Gives the record read.
// The record given back carries the results the replay showed (for a file without them, the
// only ones it has), so that writing it gives a file of the current version that opens.
Tallenne AvaaTallenne(std::string_view tavut, Kopio& kopio, Lukutapa tapa = Lukutapa::Tallenne);

// Reads and replays the bytes on a sheet of its own and throws nothing: the refusal's
// message, or nothing when the file opens. A fuzz target needs no more than this.
std::optional<std::string> TarkistaTallenne(std::string_view tavut);

// Opens a saved calculation in place of the current one: reads it and replays it on a sheet
// of its own, and only when all of that succeeds puts the result into the window (view,
// working values, route store) and continues the record from it. On failure nothing is
// changed and the TallenneVirhe is passed on. `nakyma` is the view of `laskenta`.
void AvaaLaskenta(std::string_view tavut, Laskenta& laskenta, View& nakyma, Nauhuri& nauhuri,
                  Lukutapa tapa = Lukutapa::Tallenne);

}  // namespace sheet
