// Signal K from a server of the ship's data: one message of its stream (the server's hello,
// a delta) read into the same measurements the NMEA 0183 reader gives (Sentence, nmea.h),
// for the own vessel only, with the counters of what was read; and the subscription the
// client sends. Standard C++ and the header-only JSON parser nlohmann-json.
//
// Units: Signal K gives SI units; the Sentences carry the NMEA reader's units:
// - angles in degrees (radians × 180/π); headings and courses in [0, 360) (2π reads as 0),
//   deviation and variation east positive in [-180, 180];
// - speeds in knots (m/s × 3600/1852), distances in nautical miles (m / 1852);
// - positions in decimal degrees, north and east positive, latitude [-90, 90], longitude
//   [-180, 180] (the 180° meridian is either sign);
// - the UTC time of day in seconds [0, 86400) with the date, from an ISO 8601 time.
// A value null is no data, never 0.
//
// Which source: several sources may give the same path (two GNSS receivers, a compass and
// a satellite compass). Each path keeps the first source ("$source") it had a value from;
// another source's values for that path are passed over (counted received, not used) until
// the kept source has given no value for kLahteenVaihto seconds of the receive clock; then
// the next source that gives one is kept instead.
//
// The log: navigation.trip.log in an update without navigation.log is given only while no
// total log is read (its kept source silent kLahteenVaihto seconds): the leg former follows
// one of the two readings, as it takes the total of a VLW that gives both. (A server sends
// each value of a sentence in a delta of its own, so the two come in updates apart.)
//
// The time: an update's "timestamp" is the time the source's measurement was made. As the
// NMEA reader gives a time only with a position or from ZDA, a Sentence gets its UTC time
// and date from navigation.datetime, else the time of day only (no date) from the timestamp
// of an update that gives a position (the server dates a GGA by its own clock, not the
// receiver's); other updates carry none.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "instrumentit/nmea.h"

namespace instrumentit {

// The longest message read (bytes); a longer one is bad. The recording keeps lines of this
// length whole.
inline constexpr std::size_t kMaxDelta = 65536;
// The deepest nesting of objects and arrays, and the most elements of one array, in a
// message read; beyond either it is bad (and the parse stops there).
inline constexpr std::size_t kMaxDeltaDepth = 16;
inline constexpr std::size_t kMaxDeltaArray = 1024;
// A path's source silent this long (s) gives the path to another source.
inline constexpr double kLahteenVaihto = 10;

// The messages read, by kind: the server's hello, a delta, and any other object (an answer
// to a request, a login's reply). A message that is not one JSON object or breaks the rules
// below is counted bad under the kind it showed (kOther when it showed none).
enum class SignalKMessage : std::uint8_t { kHello, kDelta, kOther };
inline constexpr std::size_t kSignalKMessages = 3;

// The paths read for the own vessel.
enum class SignalKPath : std::uint8_t {
  kHeadingTrue,        // navigation.headingTrue → heading_true
  kHeadingMagnetic,    // navigation.headingMagnetic → heading_magnetic
  kHeadingCompass,     // navigation.headingCompass → heading_compass
  kDeviation,          // navigation.magneticDeviation → deviation
  kVariation,          // navigation.magneticVariation → variation
  kWaterSpeed,         // navigation.speedThroughWater → water_speed
  kLog,                // navigation.log → log_total
  kTripLog,            // navigation.trip.log → log_trip
  kPosition,           // navigation.position {latitude, longitude} → latitude, longitude
  kCog,                // navigation.courseOverGroundTrue → cog_true
  kCogMagnetic,        // navigation.courseOverGroundMagnetic → cog_magnetic
  kSog,                // navigation.speedOverGround → sog
  kGnssMethodQuality,  // navigation.gnss.methodQuality: "no GPS", "GNSS Fix", …
  kDatetime,           // navigation.datetime → utc_seconds, year, month, day
};
inline constexpr std::size_t kSignalKPaths = static_cast<std::size_t>(SignalKPath::kDatetime) + 1;
// "navigation.headingTrue" …
const char* SignalKPathName(SignalKPath p);

struct SignalKCounters {
  std::uint64_t received = 0;
  std::uint64_t used = 0;
  std::uint64_t bad = 0;
  bool operator==(const SignalKCounters&) const = default;
};

// One update of the own vessel read from a delta: kUsed with its measurements in the
// Sentence, or kNoData (values null, another source's, no fix, paths not read).
struct SignalKUpdate {
  Outcome outcome = Outcome::kNoData;
  Sentence sentence;
};

class SignalKReader {
 public:
  // Reads one message received at `t` (seconds of the receive clock, for the source's
  // choice) and appends an entry to `out` for every update of the own vessel it holds (out
  // is cleared first). Returns kUsed when an update gave a measurement, kNoData for a
  // well-formed message that gave none (a hello, another vessel's delta), kMalformed for a
  // bad message, which gives nothing at all.
  //
  // Bad: not one JSON object; longer than kMaxDelta; nested deeper than kMaxDeltaDepth or an
  // array longer than kMaxDeltaArray; "updates" not an array of objects, "values" not an
  // array of objects each with a string "path"; "context", "$source", "timestamp" or "self"
  // not strings; a timestamp that is not an ISO 8601 time; a value of a path read of the
  // wrong type (a number expected, a position object of two numbers, a string) or out of its
  // range.
  Outcome Read(double t, std::string_view message, std::vector<SignalKUpdate>& out);

  // The own vessel as the hello named it ("vessels.urn:mrn:signalk:uuid:…"); empty before.
  // A delta's context is the own vessel when it is "vessels.self", this, or absent (a hello
  // naming the id alone, "urn:…", is read as "vessels.urn:…").
  const std::string& self() const { return self_; }
  // The source a path is read from now, empty before any.
  const std::string& source(SignalKPath p) const { return paths_[Index(p)].source; }

  // Per message kind: every message counts once in `received`, and in `used` (an update
  // gave a measurement) or `bad`. Per path: every value of the path in a delta of the own
  // vessel that parsed counts in `received`, in `used` when it went into a Sentence, in
  // `bad` when it was the value that made the delta bad.
  const SignalKCounters& counters(SignalKMessage m) const {
    return messages_[static_cast<std::size_t>(m)];
  }
  const SignalKCounters& counters(SignalKPath p) const { return counts_[Index(p)]; }
  void Reset();

 private:
  static std::size_t Index(SignalKPath p) { return static_cast<std::size_t>(p); }
  struct PathState {
    std::string source;
    double last = 0;
  };
  // Whether a value of `p` from `source` at `t` is taken (the source kept or taken over).
  bool Take(SignalKPath p, const std::string& source, double t);

  std::string self_;
  std::array<PathState, kSignalKPaths> paths_{};
  std::array<SignalKCounters, kSignalKMessages> messages_{};
  std::array<SignalKCounters, kSignalKPaths> counts_{};
  // The sources whose last methodQuality said there is no fix (their positions not used
  // until they say otherwise); at most kMaxNoFix remembered.
  static constexpr std::size_t kMaxNoFix = 16;
  std::vector<std::string> noFix_;
};

// The message the client sends after the hello: every path read, for "vessels.self",
// each value as it comes ("policy":"instant").
std::string SignalKSubscription();

// An ISO 8601 UTC time ("2027-01-04T18:36:55.123Z", or with an offset "+02:00") read into
// the UTC time of day and date; nothing when it does not read.
struct UtcTime {
  double seconds;  // [0, 86400)
  int year, month, day;
};
std::optional<UtcTime> ReadIsoTime(std::string_view text);

}  // namespace instrumentit
