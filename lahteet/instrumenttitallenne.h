// The instrument recording ("Tallenna instrumenttidata"): every line received from an
// instrument source with its receive time, as the recorder writes it and the file replay
// reads it back (doc/instrumentit.md). Standard C++ only.
//
//   # RUVELO-instrumenttitallenne 1
//   12.345 $IIHDT,123.4,T*2F
//   12.346 $VWVHW,,T,,M,5.20,N,9.63,K*57
//
// The first line names the format and its version; every other line is the receive time in
// seconds with three decimals (a full stop as the decimal separator), one blank, and the line
// exactly as it was received, without its CR and LF. Lines end in LF. A line beginning
// with '#' is a note the program wrote (an alarm of the satellite watch, with its receive
// time: "# 61.250 HÄLYTYS …"); the replay skips it. The format is defined
// once, by the sentence reader's library (instrumentit/nmea.h: kRecordingHeader,
// AppendRecordedLine, ReadRecordedLine); these are its names on the sources' side.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "instrumentit/nmea.h"

namespace lahteet {

inline constexpr std::string_view kTallenneOtsake = instrumentit::kRecordingHeader;

// The longest received line kept whole: a longer run of bytes without a line end is taken
// as lines of this length.
inline constexpr std::size_t kPisinRivi = 65536;

// Appends the recording's line for `rivi` received at `aika` (with its LF) to `kohde`.
inline void LisaaTallenneRivi(std::string& kohde, double aika, std::string_view rivi) {
  instrumentit::AppendRecordedLine(kohde, aika, rivi);
}

// Appends a note line "# <aika, three decimals> <teksti>" (with its LF) to `kohde`; a CR or
// LF inside `teksti` becomes a blank, so that the note stays one line.
void LisaaHuomautusRivi(std::string& kohde, double aika, std::string_view teksti);

struct TallennettuRivi {
  double aika;
  std::string_view rivi;
};

// One line of a recording (without its line end) read back; nothing when it does not start
// with a time and a blank.
inline std::optional<TallennettuRivi> LueTallenneRivi(std::string_view rivi) {
  const auto r = instrumentit::ReadRecordedLine(rivi);
  if (!r) return std::nullopt;
  return TallennettuRivi{r->seconds, r->sentence};
}

// The line without the CR and LF at its end.
std::string_view IlmanRivinvaihtoa(std::string_view rivi);

// Splits received bytes into lines: a line ends at LF and is given without its CR and LF;
// the bytes after the last LF wait for the next chunk.
class Rivittaja {
 public:
  // Gives every line that `tavut` completes to `rivi(std::string_view)`.
  template <typename F>
  void Lisaa(std::string_view tavut, F&& rivi) {
    while (!tavut.empty()) {
      const std::size_t lf = tavut.find('\n');
      const std::string_view osa = tavut.substr(0, lf);
      if (lf != std::string_view::npos && kesken_.empty()) {
        rivi(IlmanRivinvaihtoa(osa));
      } else if (lf != std::string_view::npos) {
        kesken_.append(osa);
        rivi(IlmanRivinvaihtoa(kesken_));
        kesken_.clear();
      } else {
        kesken_.append(osa);
        while (kesken_.size() >= kPisinRivi) {
          rivi(std::string_view(kesken_).substr(0, kPisinRivi));
          kesken_.erase(0, kPisinRivi);
        }
        return;
      }
      tavut.remove_prefix(lf + 1);
    }
  }
  // The bytes received after the last line end.
  std::string_view kesken() const { return kesken_; }

 private:
  std::string kesken_;
};

}  // namespace lahteet
