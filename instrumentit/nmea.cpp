/*
 * Turns lines of NMEA 0183 into measurements, and reads and writes the timed lines of recordings.
 * Reader::Read picks the counter from the address, verifies the checksum and characters, then
 * splits the body into fields for ReadFields. The field readers answer empty input with no data
 * and throw Malformed for input that does not read; Read catches that and drops the whole
 * sentence. Validity marks are acted on after the values are read, so a sentence marked not valid
 * is wiped at the end. Fields are views into the caller's line, which must outlive the call.
 */
#include "instrumentit/nmea.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace instrumentit {

namespace {

// Indexed by SentenceType, so the order must follow the enum; "muu" stays last, where TypeOf's
// search stops short of it.
constexpr std::array<const char*, kSentenceTypes> kNames = {"HDT", "HDG", "HDM", "THS", "VHW",
                                                            "VBW", "VLW", "RMC", "GGA", "GNS",
                                                            "GLL", "VTG", "ZDA", "muu"};

// Packs three letters into one integer so that types compare in one step; `n` must have at least
// three characters.
constexpr std::uint32_t Code(const char* n) {
  return (static_cast<std::uint32_t>(static_cast<unsigned char>(n[0])) << 16) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(n[1])) << 8) |
         static_cast<unsigned char>(n[2]);
}

SentenceType TypeOf(std::string_view address) {
  // Two characters of talker and three of type: "IIHDT" is looked up as "HDT". An address of
  // another length has no such split.
  if (address.size() != 5) return SentenceType::kOther;
  const std::uint32_t c = Code(address.data() + 2);
  for (std::size_t i = 0; i + 1 < kSentenceTypes; ++i)
    if (Code(kNames[i]) == c) return static_cast<SentenceType>(i);
  return SentenceType::kOther;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// A field that does not read makes the whole sentence malformed.
struct Malformed {};

// The fields after the address, by number from 1; a field the sentence does not have reads
// empty.
class Fields {
 public:
  explicit Fields(std::string_view rest) {
    // rest starts at the comma after the address, or is empty.
    while (!rest.empty() && count_ < kMax) {
      rest.remove_prefix(1);  // the comma
      const std::size_t c = rest.find(',');
      // Without a further comma `c` is npos and the rest is taken whole. A trailing comma thus
      // stores one last empty field; fields past kMax are ignored.
      f_[count_++] = rest.substr(0, c);
      if (c == std::string_view::npos) break;
      rest.remove_prefix(c);
    }
  }
  std::string_view operator[](std::size_t i) const {
    return i >= 1 && i <= count_ ? f_[i - 1] : std::string_view();
  }

 private:
  static constexpr std::size_t kMax = 24;
  std::array<std::string_view, kMax> f_{};
  std::size_t count_ = 0;
};

// A decimal number: an optional sign, digits, an optional point and digits (at least one
// digit). Empty reads as no data; anything else throws Malformed.
std::optional<double> Number(std::string_view s) {
  if (s.empty()) return std::nullopt;
  std::size_t i = 0;
  bool negative = false;
  if (s[0] == '-' || s[0] == '+') {
    negative = s[0] == '-';
    i = 1;
  }
  std::uint64_t mantissa = 0;
  int digits = 0, decimals = 0;
  bool point = false, exact = true;
  for (; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '.' && !point) {
      point = true;
    } else if (c >= '0' && c <= '9') {
      ++digits;
      // Below this limit another digit still leaves the mantissa under 2^53, where a double holds
      // each integer exactly. Once a digit is refused, the later ones are too, and the slower path
      // reads the text again.
      if (mantissa < (std::uint64_t{1} << 53) / 10) {
        mantissa = mantissa * 10 + static_cast<std::uint64_t>(c - '0');
        if (point) ++decimals;
      } else {
        exact = false;
      }
    } else {
      throw Malformed{};
    }
  }
  if (digits == 0) throw Malformed{};
  double v;
  // "045.2" arrives as 452 with one decimal and gives 452 / 10. Powers of ten up to 1e22 are exact
  // doubles, hence the limit of 22.
  if (exact && decimals <= 22) {
    static constexpr double kTens[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                       1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    // Both exact doubles: the quotient is the correctly rounded value.
    v = static_cast<double>(mantissa) / kTens[decimals];
  } else {
    // from_chars does not accept a plus sign, so either sign is cut off here and a minus is
    // applied at the return.
    const std::string_view t = s.substr(s[0] == '-' || s[0] == '+' ? 1 : 0);
    const auto r = std::from_chars(t.data(), t.data() + t.size(), v, std::chars_format::fixed);
    if (r.ec != std::errc() || r.ptr != t.data() + t.size() || !std::isfinite(v)) {
      throw Malformed{};
    }
  }
  return negative ? -v : v;
}

std::optional<double> NonNegative(std::string_view s) {
  const auto v = Number(s);
  if (v && *v < 0) throw Malformed{};
  return v;
}

// A heading or course, 0 to 360 inclusive, given as [0, 360).
std::optional<double> Angle(std::string_view s) {
  auto v = Number(s);
  if (!v) return v;
  if (!(*v >= 0 && *v <= 360)) throw Malformed{};
  // North has one value only: 360 becomes 0, keeping the range half open.
  if (*v == 360) *v = 0;
  return v;
}

// A one-letter field that must be one of `allowed` when it is there; 0 when empty.
char Letter(std::string_view s, std::string_view allowed) {
  if (s.empty()) return 0;
  if (s.size() != 1 || allowed.find(s[0]) == std::string_view::npos) throw Malformed{};
  return s[0];
}

// A deviation or variation with its E/W: east positive. A value without its letter has no
// sign and is no data.
std::optional<double> EastWest(std::string_view value, std::string_view letter) {
  const auto v = NonNegative(value);
  const char l = Letter(letter, "EW");
  if (!v || l == 0) return std::nullopt;
  // Checked only when both parts are there; a number without its letter has already returned as no
  // data.
  if (*v > 180) throw Malformed{};
  return l == 'W' ? -*v : *v;
}

// ddmm.mmm with N/S (or dddmm.mmm with E/W): decimal degrees, north and east positive.
// Both fields empty is no data; one without the other, or a value out of range, does not read.
std::optional<double> Coordinate(std::string_view value, std::string_view letter, bool latitude) {
  const auto v = NonNegative(value);
  const char l = Letter(letter, latitude ? "NS" : "EW");
  if (!v && l == 0) return std::nullopt;
  if (!v || l == 0) throw Malformed{};
  // 6010.5 with N gives 60 degrees and 10.5 minutes, so 60.175.
  const double degrees = std::floor(*v / 100);
  const double minutes = *v - degrees * 100;
  if (minutes >= 60 || degrees > (latitude ? 90 : 180)) throw Malformed{};
  const double d = degrees + minutes / 60;
  // The whole degrees alone let 90 through; 9030 passes the check above as 90 degrees 30 minutes
  // and is stopped here as 90.5.
  if (d > (latitude ? 90 : 180)) throw Malformed{};
  return l == 'S' || l == 'W' ? -d : d;
}

// hhmmss(.ss): seconds of the day.
std::optional<double> TimeOfDay(std::string_view s) {
  const auto v = NonNegative(s);
  if (!v) return v;
  const double hours = std::floor(*v / 10000);
  const double minutes = std::floor((*v - hours * 10000) / 100);
  // 123519.5 splits into 12, 35 and 19.5, which gives 45319.5 seconds.
  const double seconds = *v - hours * 10000 - minutes * 100;
  // Seconds from 60 up to 61 are allowed, for a leap second.
  if (hours >= 24 || minutes >= 60 || seconds >= 61) throw Malformed{};
  const double t = hours * 3600 + minutes * 60 + seconds;
  // 235960 would be 86400, outside the day, so it is held just below midnight.
  return t >= 86400 ? 86399.999 : t;
}

std::optional<int> Whole(std::string_view s, int low, int high) {
  const auto v = Number(s);
  if (!v) return std::nullopt;
  // The range is checked before the cast, which keeps the conversion to int defined. "5.0" passes
  // as 5, "5.5" does not.
  if (*v != std::floor(*v) || *v < low || *v > high) throw Malformed{};
  return static_cast<int>(*v);
}

void Position(Sentence& out, const Fields& f, std::size_t lat) {
  out.latitude = Coordinate(f[lat], f[lat + 1], true);
  out.longitude = Coordinate(f[lat + 2], f[lat + 3], false);
  // Latitude and longitude are both set or both empty, which lets HasMeasurement test latitude
  // alone.
  if (out.latitude.has_value() != out.longitude.has_value()) throw Malformed{};
}

// An FAA mode indicator: N (not valid) and E (estimated) are not measurements.
bool ModeValid(std::string_view mode) {
  return mode != "N" && mode != "E";
}

// Wipes everything the sentence gave, its time included, but keeps type and talker. It must run
// after the fields are read, or later assignments would put values back.
void Invalidate(Sentence& out) {
  const SentenceType t = out.type;
  const auto talker = out.talker;
  out = Sentence{};
  out.type = t;
  out.talker = talker;
}

// A position sentence that its own field marks not valid (not merely left empty).
void MarkedInvalid(Sentence& out, bool marked) {
  Invalidate(out);
  // Set after Invalidate, which resets the flag with the rest.
  out.position_invalid = marked;
}

void ReadFields(Sentence& out, const Fields& f) {
  switch (out.type) {
    case SentenceType::kHDT:
      out.heading_true = Angle(f[1]);
      break;
    case SentenceType::kHDM:
      out.heading_magnetic = Angle(f[1]);
      break;
    case SentenceType::kHDG:
      out.heading_compass = Angle(f[1]);
      out.deviation = EastWest(f[2], f[3]);
      out.variation = EastWest(f[4], f[5]);
      break;
    case SentenceType::kTHS:
      out.heading_true = Angle(f[1]);
      // An empty mode reads as 0, so the heading stands.
      if (Letter(f[2], "AEMSV") == 'V') Invalidate(out);
      break;
    case SentenceType::kVHW:
      out.heading_true = Angle(f[1]);
      out.heading_magnetic = Angle(f[3]);
      out.water_speed = Number(f[5]);
      if (!out.water_speed) {
        // Used only when the knots field is empty: 18.52 km/h gives 10 knots.
        if (const auto kmh = Number(f[7])) out.water_speed = *kmh / 1.852;
      }
      break;
    case SentenceType::kVBW: {
      const auto along = Number(f[1]);
      const auto across = Number(f[2]);
      // Both speeds are parsed before the status is looked at, so an unreadable one rejects the
      // sentence even with status V. Without an A they are not stored.
      if (Letter(f[3], "AV") == 'A') {
        out.water_speed = along;
        out.water_transverse = across;
      }
      break;
    }
    case SentenceType::kVLW:
      out.log_total = NonNegative(f[1]);
      out.log_trip = NonNegative(f[3]);
      break;
    case SentenceType::kRMC: {
      out.utc_seconds = TimeOfDay(f[1]);
      const char status = Letter(f[2], "AV");
      Position(out, f, 3);
      out.sog = NonNegative(f[7]);
      out.cog_true = Angle(f[8]);
      // The date is ddmmyy as one number: 230394 gives day 23, month 3 and year 1994, while a year
      // of 25 gives 2025. The upper limit also holds the day to 31.
      if (const auto date = Whole(f[9], 0, 311299)) {
        out.day = *date / 10000;
        out.month = *date / 100 % 100;
        out.year = (*date % 100 < 80 ? 2000 : 1900) + *date % 100;
        if (*out.day < 1 || *out.month < 1 || *out.month > 12) throw Malformed{};
      }
      // The variation is not kept; the call is there to reject the sentence when it does not read.
      EastWest(f[10], f[11]);
      // An absent mode field counts as valid, so sentences without one pass on their status. An
      // empty status drops the data but does not by itself set the flag.
      if (status != 'A' || !ModeValid(f[12]))
        MarkedInvalid(out, status == 'V' || !ModeValid(f[12]));
      break;
    }
    case SentenceType::kGGA: {
      out.utc_seconds = TimeOfDay(f[1]);
      Position(out, f, 2);
      const auto quality = Whole(f[6], 0, 9);
      // A missing quality also drops the data, but leaves `position_invalid` unset, as nothing was
      // marked.
      if (!quality || *quality == 0 || *quality == 6) MarkedInvalid(out, quality.has_value());
      break;
    }
    case SentenceType::kGNS: {
      out.utc_seconds = TimeOfDay(f[1]);
      Position(out, f, 2);
      const std::string_view mode = f[6];
      bool valid = false;
      for (const char c : mode) {
        // The mode holds a letter for each satellite system, and one valid letter is enough: "NA"
        // gives a position. The loop does not stop there, so that a bad character later on is
        // still found.
        if (std::string_view("ADPRF").find(c) != std::string_view::npos) valid = true;
        if (c < 'A' || c > 'Z') throw Malformed{};
      }
      if (!valid || Letter(f[13], "SCUV") == 'V') {
        MarkedInvalid(out, !mode.empty() || Letter(f[13], "SCUV") == 'V');
      }
      break;
    }
    case SentenceType::kGLL: {
      Position(out, f, 1);
      out.utc_seconds = TimeOfDay(f[5]);
      if (Letter(f[6], "AV") != 'A' || !ModeValid(f[7])) {
        MarkedInvalid(out, Letter(f[6], "AV") == 'V' || !ModeValid(f[7]));
      }
      break;
    }
    case SentenceType::kVTG: {
      // The layouts are told apart by field 2, which holds "T" or nothing in the newer one. A
      // number there is the magnetic course of the older one, which has no mode field to check.
      if (!f[2].empty() && f[2] != "T") {
        // The old layout without the unit letters: true, magnetic, knots, km/h.
        out.cog_true = Angle(f[1]);
        out.cog_magnetic = Angle(f[2]);
        out.sog = NonNegative(f[3]);
        break;
      }
      out.cog_true = Angle(f[1]);
      out.cog_magnetic = Angle(f[3]);
      out.sog = NonNegative(f[5]);
      if (!out.sog) {
        if (const auto kmh = NonNegative(f[7])) out.sog = *kmh / 1.852;
      }
      // Clears the courses as well as the speed.
      if (!ModeValid(f[9])) Invalidate(out);
      break;
    }
    case SentenceType::kZDA:
      out.utc_seconds = TimeOfDay(f[1]);
      out.day = Whole(f[2], 1, 31);
      out.month = Whole(f[3], 1, 12);
      out.year = Whole(f[4], 1900, 9999);
      // The zone's hours and minutes are checked but not applied: the time in field 1 is already
      // UTC.
      Whole(f[5], -13, 13);
      Whole(f[6], 0, 59);
      break;
    case SentenceType::kOther:
      break;
  }
}

}  // namespace

const char* SentenceName(SentenceType t) {
  return kNames[static_cast<std::size_t>(t)];
}

// Deviation, variation, transverse speed, day or month alone do not count, so an HDG without its
// heading is no data even when it carries a variation.
bool Sentence::HasMeasurement() const {
  return heading_true || heading_magnetic || heading_compass || water_speed || log_total ||
         log_trip || latitude || cog_true || cog_magnetic || sog || utc_seconds || year;
}

Counters& Counters::operator+=(const Counters& o) {
  received += o.received;
  used += o.used;
  checksum += o.checksum;
  malformed += o.malformed;
  return *this;
}

Counters Reader::Total() const {
  Counters c;
  for (const Counters& k : counters_) c += k;
  return c;
}

std::uint8_t Checksum(std::string_view body) {
  std::uint8_t x = 0;
  for (const char c : body) x ^= static_cast<std::uint8_t>(c);
  return x;
}

// `body` comes without its start character and "*", both added here; the checksum covers the body
// only. The four characters reserved are these two and the hex digits.
std::string WithChecksum(std::string_view body, char start) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  const std::uint8_t x = Checksum(body);
  std::string s;
  s.reserve(body.size() + 4);
  s += start;
  s += body;
  s += '*';
  s += kHex[x >> 4];
  s += kHex[x & 15];
  return s;
}

// Each call counts once in `received` and at most once in another counter. The checksum is
// compared before the characters are checked, so a line damaged in transit normally counts as a
// checksum error, not as malformed.
Outcome Reader::Read(std::string_view line, Sentence& out) {
  out = Sentence{};
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' ')) {
    line.remove_suffix(1);
  }
  // The type, as far as it can be told, for the counters.
  std::string_view address;
  if (!line.empty() && (line[0] == '$' || line[0] == '!')) {
    // With no comma or "*" the search gives npos, and substr stops at the line's end. A lone "$"
    // leaves the address empty, which is rejected below.
    address = line.substr(1, line.find_first_of(",*") - 1);
    out.type = TypeOf(address);
    if (address.size() == 5) out.talker = {address[0], address[1]};
  }
  // Chosen before any check, so a damaged line still counts under the type its address shows.
  Counters& c = counters_[static_cast<std::size_t>(out.type)];
  ++c.received;
  const auto malformed = [&] {
    ++c.malformed;
    const SentenceType t = out.type;
    out = Sentence{};
    out.type = t;
    return Outcome::kMalformed;
  };
  // A non-empty address also proves that the line has its start character, which the substr below
  // relies on.
  if (line.size() > kMaxSentence || address.empty()) return malformed();

  std::string_view body = line.substr(1);
  const std::size_t star = body.find('*');
  if (star != std::string_view::npos) {
    // Exactly two characters must follow the "*". A line without a "*" skips this block and is
    // accepted unchecked.
    if (body.size() != star + 3) return malformed();
    const int hi = HexDigit(body[star + 1]), lo = HexDigit(body[star + 2]);
    if (hi < 0 || lo < 0) return malformed();
    body = body.substr(0, star);
    if (Checksum(body) != hi * 16 + lo) {
      ++c.checksum;
      const SentenceType t = out.type;
      out = Sentence{};
      out.type = t;
      return Outcome::kChecksum;
    }
  }
  for (const char ch : body) {
    // Bytes above 0x7f fail whether char is signed (negative, below 0x20) or not (above 0x7e). A
    // second start character means two sentences have run together.
    if (ch < 0x20 || ch > 0x7e || ch == '$' || ch == '!') return malformed();
  }
  for (const char ch : address) {
    if (!((ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9'))) return malformed();
  }
  try {
    // The address is the start of the body, so what is left is empty or begins with a comma, as
    // Fields requires.
    ReadFields(out, Fields(body.substr(address.size())));
  } catch (const Malformed&) {
    return malformed();
  }
  // `out` is not cleared here, so the caller can still see `position_invalid`.
  if (!out.HasMeasurement()) return Outcome::kNoData;
  ++c.used;
  return Outcome::kUsed;
}

void LineSplitter::Keep(std::string_view part) {
  const std::size_t room = kKept - kept_;
  // A part that just fills the buffer is not cut; the next byte is what sets `cutting_`. Bytes
  // past the room are dropped, but the flag stays until the line ends.
  if (part.size() > room) {
    cutting_ = true;
    part = part.substr(0, room);
  }
  part.copy(buffer_.data() + kept_, part.size());
  kept_ += part.size();
}

std::optional<RecordedLine> ReadRecordedLine(std::string_view line) {
  const std::size_t blank = line.find(' ');
  if (blank == 0 || blank == std::string_view::npos) return std::nullopt;
  const std::string_view t = line.substr(0, blank);
  for (const char c : t)
    if (!((c >= '0' && c <= '9') || c == '.')) return std::nullopt;
  double seconds = 0;
  const auto r = std::from_chars(t.data(), t.data() + t.size(), seconds, std::chars_format::fixed);
  if (r.ec != std::errc() || r.ptr != t.data() + t.size() || !std::isfinite(seconds)) {
    return std::nullopt;
  }
  // The sentence is a view into `line`, valid only as long as its text; blanks after the first
  // belong to it.
  return RecordedLine{seconds, line.substr(blank + 1)};
}

void AppendRecordedLine(std::string& out, double seconds, std::string_view sentence) {
  // Written as a negated comparison because NaN fails every comparison and so ends up as 0.
  if (!(seconds > 0) || !std::isfinite(seconds)) seconds = 0;  // -0 and NaN too
  // At most 309 digits, a point and three decimals, 313 characters, so to_chars cannot run out of
  // room.
  char t[320];  // the largest double with three decimals
  const auto r = std::to_chars(t, t + sizeof t, seconds, std::chars_format::fixed, 3);
  out.append(t, r.ptr);
  out += ' ';
  out.append(sentence);
  out += '\n';
}

std::string RecordedLineText(double seconds, std::string_view sentence) {
  std::string s;
  AppendRecordedLine(s, seconds, sentence);
  // Removes the LF that AppendRecordedLine puts last.
  s.pop_back();
  return s;
}

}  // namespace instrumentit
