// NMEA 0183 from the ship's instruments: one sentence read into its measurements, the
// counters of what was read, a byte stream split into lines, and the line format of the
// program's own recordings. Standard C++ only; nothing here allocates per sentence.
//
// Units and conventions of every value read:
// - angles in degrees; headings and courses in [0, 360) (a sentence's 360 reads as 0);
//   deviation and variation east positive, west negative;
// - speeds in knots, distances in nautical miles;
// - positions in decimal degrees, north and east positive;
// - "no data" is an empty std::optional: an empty field, a field the sentence does not
//   have, or a value its own status or mode field marks as not valid is never a number
//   (and never 0).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace instrumentit {

// The sentence types read; kOther is every other type and every line whose type cannot be
// told (a proprietary or encapsulated sentence, garbage).
enum class SentenceType : std::uint8_t {
  kHDT,
  kHDG,
  kHDM,
  kTHS,
  kVHW,
  kVBW,
  kVLW,
  kRMC,
  kGGA,
  kGNS,
  kGLL,
  kVTG,
  kZDA,
  kOther,
};
inline constexpr std::size_t kSentenceTypes = static_cast<std::size_t>(SentenceType::kOther) + 1;
// "HDT" … "ZDA", and "muu" for kOther.
const char* SentenceName(SentenceType t);

// The longest line read, in characters from the "$" or "!" to the checksum's last digit
// (CR and LF not counted). The standard's limit is 82 with CR LF; devices exceed it.
inline constexpr std::size_t kMaxSentence = 200;

// One sentence's measurements. Only what the sentence gave is set.
struct Sentence {
  SentenceType type = SentenceType::kOther;
  std::array<char, 2> talker{};  // "II", "HE", "GP", … as sent

  // Where the bow points. True: HDT, THS (mode not V), VHW field 1. Magnetic: HDM, VHW
  // field 3. Compass (the sensor's own reading, before deviation): HDG field 1, with the
  // sensor's deviation and variation when HDG gives them.
  std::optional<double> heading_true;
  std::optional<double> heading_magnetic;
  std::optional<double> heading_compass;
  std::optional<double> deviation;  // HDG fields 2-3, east positive
  std::optional<double> variation;  // HDG fields 4-5, east positive

  // Through the water: speed ahead (VHW knots, or its km/h turned into knots; VBW
  // longitudinal, negative astern, when its status is A) and VBW's transverse speed
  // (negative to port); the log's total and trip distances (VLW fields 1 and 3).
  std::optional<double> water_speed;
  std::optional<double> water_transverse;
  std::optional<double> log_total;
  std::optional<double> log_trip;

  // Over the ground: a valid position (RMC A, GGA quality not 0, GNS/GLL/RMC mode not N or
  // E, GNS status not V, GLL A), course over ground true and magnetic, speed over ground.
  std::optional<double> latitude;
  std::optional<double> longitude;
  std::optional<double> cog_true;
  std::optional<double> cog_magnetic;
  std::optional<double> sog;

  // UTC time of day in seconds [0, 86400) (RMC, GGA, GNS, GLL, ZDA) and the date (RMC, ZDA;
  // RMC's two-digit year read as 1980-2079).
  std::optional<double> utc_seconds;
  std::optional<int> year, month, day;

  // A position sentence (RMC, GGA, GNS, GLL) whose own status, quality or mode marked its
  // position not valid (RMC or GLL status V, GGA quality 0 or 6, mode N or E, GNS status V
  // or no valid mode): it reads as no data, with only its type, talker and this flag set.
  // Empty fields alone do not set it. Not a measurement.
  bool position_invalid = false;

  // Whether the sentence gave any measurement (it is counted "used").
  bool HasMeasurement() const;
};

// What became of the sentences of one type. Every line read counts once in `received`
// and at most once in one of the three others; received - used - checksum - malformed
// are the well-formed sentences that carried nothing valid (empty fields, status V …).
struct Counters {
  std::uint64_t received = 0;
  std::uint64_t used = 0;
  std::uint64_t checksum = 0;   // dropped for a wrong checksum
  std::uint64_t malformed = 0;  // dropped: too long, not a sentence, a field that does not read
  Counters& operator+=(const Counters& o);
  bool operator==(const Counters&) const = default;
};

enum class Outcome : std::uint8_t {
  kUsed,       // a measurement, in the Sentence
  kNoData,     // well-formed, nothing valid in it
  kChecksum,   // dropped: the checksum does not match
  kMalformed,  // dropped
};

// Reads sentences one line at a time and keeps the counters.
class Reader {
 public:
  // Reads one line: a sentence with or without its CR and LF. `out` is cleared and then
  // holds what the sentence gave (only when kUsed). The checksum, when the line has one,
  // must match ("*hh", upper or lower case hex); printable ASCII only; at most kMaxSentence
  // characters.
  Outcome Read(std::string_view line, Sentence& out);

  const Counters& counters(SentenceType t) const { return counters_[static_cast<std::size_t>(t)]; }
  Counters Total() const;
  void Reset() { counters_ = {}; }

 private:
  std::array<Counters, kSentenceTypes> counters_{};
};

// The XOR of the bytes between the "$" or "!" and the "*" (or the end): the two hex digits
// after the "*".
std::uint8_t Checksum(std::string_view body);
// A sentence with its checksum: "$" + body + "*" + two upper-case hex digits.
std::string WithChecksum(std::string_view body, char start = '$');

// Splits a byte stream, fed in chunks of any size, into lines ending in LF (a CR before
// the LF is dropped; a lone CR does not end a line). Memory stays bounded: of a line
// longer than kKept characters only its first kKept are kept, which is enough for the
// reader to drop it as too long. NUL and any other byte is part of a line. Empty lines
// are counted and not passed on.
class LineSplitter {
 public:
  static constexpr std::size_t kKept = kMaxSentence + 1;

  // Calls line(std::string_view) for every line the chunk completes, in order. The view is
  // valid only during the call.
  template <typename F>
  void Feed(std::string_view chunk, F&& line);
  // The end of the stream: a last line without its LF is passed on.
  template <typename F>
  void Finish(F&& line);

  std::uint64_t lines() const { return lines_; }  // passed on
  std::uint64_t empty() const { return empty_; }  // empty ones, not passed on
  std::uint64_t cut() const { return cut_; }      // longer than kKept, passed on cut
  std::size_t pending() const { return kept_; }   // bytes of an unfinished line kept

 private:
  template <typename F>
  void Deliver(std::string_view l, F& line);
  void Keep(std::string_view part);

  std::array<char, kKept> buffer_{};
  std::size_t kept_ = 0;  // bytes in buffer_
  std::uint64_t lines_ = 0, empty_ = 0, cut_ = 0;
  bool cutting_ = false;  // the unfinished line is longer than kKept
};

// The program's own recording ("Tallenna instrumenttidata"), the one definition of its
// format, written by the recorder and read by the file replay (lahteet) and the tests:
//   # RUVELO-instrumenttitallenne 1
//   <receive time in seconds, decimal with a point, three decimals> <the line as received>
// e.g. "12.250 $IIHDT,045.2,T*1C"; lines end in LF. The line is any bytes received, without
// its CR and LF.
inline constexpr std::string_view kRecordingHeader = "# RUVELO-instrumenttitallenne 1";
// Reads such a line (without its line end) into its time and line; nullopt when the line
// has no such time: no digits and point only before the first blank (a plain NMEA 0183
// log's line, a sign, an exponent, "inf", "nan").
struct RecordedLine {
  double seconds;
  std::string_view sentence;
};
std::optional<RecordedLine> ReadRecordedLine(std::string_view line);
// Appends the recording's line for `sentence` received at `seconds`, with its LF, to `out`;
// a time below 0 or not finite is written as 0. Allocates only as `out` grows.
void AppendRecordedLine(std::string& out, double seconds, std::string_view sentence);
// The same line without its LF.
std::string RecordedLineText(double seconds, std::string_view sentence);

// ---------------------------------------------------------------------------------------

template <typename F>
void LineSplitter::Deliver(std::string_view l, F& line) {
  if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
  if (l.empty()) {
    ++empty_;
    return;
  }
  ++lines_;
  line(l);
}

template <typename F>
void LineSplitter::Feed(std::string_view chunk, F&& line) {
  while (!chunk.empty()) {
    const std::size_t lf = chunk.find('\n');
    if (lf == std::string_view::npos) {
      Keep(chunk);
      return;
    }
    const std::string_view part = chunk.substr(0, lf);
    chunk.remove_prefix(lf + 1);
    if (kept_ == 0 && !cutting_) {
      // The whole line is in the chunk: passed on in place.
      if (part.size() > kKept) {
        ++cut_;
        Deliver(part.substr(0, kKept), line);
      } else {
        Deliver(part, line);
      }
      continue;
    }
    Keep(part);
    if (cutting_) ++cut_;
    const std::size_t n = kept_;
    kept_ = 0;
    cutting_ = false;
    Deliver(std::string_view(buffer_.data(), n), line);
  }
}

template <typename F>
void LineSplitter::Finish(F&& line) {
  if (kept_ == 0 && !cutting_) return;
  if (cutting_) ++cut_;
  const std::size_t n = kept_;
  kept_ = 0;
  cutting_ = false;
  Deliver(std::string_view(buffer_.data(), n), line);
}

}  // namespace instrumentit
