#include "instrumentit/signalk.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

namespace instrumentit {

namespace {

using Json = nlohmann::json;

constexpr double kPi = 3.14159265358979323846;
constexpr double kAste = 180.0 / kPi;
constexpr double kSolmu = 1852.0 / 3600.0;  // m/s in a knot
constexpr double kMaili = 1852.0;           // m in a nautical mile

constexpr std::array<const char*, kSignalKPaths> kPolut = {
    "navigation.headingTrue",
    "navigation.headingMagnetic",
    "navigation.headingCompass",
    "navigation.magneticDeviation",
    "navigation.magneticVariation",
    "navigation.speedThroughWater",
    "navigation.log",
    "navigation.trip.log",
    "navigation.position",
    "navigation.courseOverGroundTrue",
    "navigation.courseOverGroundMagnetic",
    "navigation.speedOverGround",
    "navigation.gnss.methodQuality",
    "navigation.datetime",
};

std::optional<SignalKPath> Polku(std::string_view nimi) {
  for (std::size_t i = 0; i < kPolut.size(); ++i)
    if (nimi == kPolut[i]) return static_cast<SignalKPath>(i);
  return std::nullopt;
}

// The nesting and the arrays' lengths checked before the message is built as a tree: the
// parse stops at the first level or element too many. nlohmann's parser keeps its own
// stack on the heap, so the depth cannot overflow the call stack either way.
class Rajat {
 public:
  bool null() { return Arvo(); }
  bool boolean(bool) { return Arvo(); }
  bool number_integer(Json::number_integer_t) { return Arvo(); }
  bool number_unsigned(Json::number_unsigned_t) { return Arvo(); }
  bool number_float(Json::number_float_t, const std::string&) { return Arvo(); }
  bool string(std::string&) { return Arvo(); }
  bool binary(Json::binary_t&) { return Arvo(); }
  bool start_object(std::size_t) { return Avaa(false); }
  bool key(std::string&) { return true; }
  bool end_object() { return Sulje(); }
  bool start_array(std::size_t) { return Avaa(true); }
  bool end_array() { return Sulje(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) {
    return false;
  }

 private:
  bool Arvo() {
    if (syvyys_ == 0 || !taulukko_[syvyys_ - 1]) return true;
    return ++maara_[syvyys_ - 1] <= kMaxDeltaArray;
  }
  bool Avaa(bool taulukko) {
    if (!Arvo() || syvyys_ >= kMaxDeltaDepth) return false;
    taulukko_[syvyys_] = taulukko;
    maara_[syvyys_] = 0;
    ++syvyys_;
    return true;
  }
  bool Sulje() {
    --syvyys_;
    return true;
  }
  std::size_t syvyys_ = 0;
  std::array<bool, kMaxDeltaDepth> taulukko_{};
  std::array<std::size_t, kMaxDeltaDepth> maara_{};
};

struct Paha {};  // thrown inside Read: the message is bad

const Json* Kentta(const Json& o, const char* nimi) {
  const auto i = o.find(nimi);
  return i == o.end() ? nullptr : &*i;
}

// A string member, or nothing when it is absent; not a string is bad.
std::optional<std::string_view> Teksti(const Json& o, const char* nimi) {
  const Json* k = Kentta(o, nimi);
  if (!k) return std::nullopt;
  if (!k->is_string()) throw Paha{};
  return std::string_view(k->get_ref<const std::string&>());
}

double Luku(const Json& v) {
  if (!v.is_number()) throw Paha{};
  const double x = v.get<double>();
  if (!std::isfinite(x)) throw Paha{};
  return x;
}

// An angle in radians read as degrees in [0, 360).
double Suunta(const Json& v) {
  const double r = Luku(v);
  if (r < 0 || r > 2 * kPi + 1e-9) throw Paha{};
  const double a = r * kAste;
  return a >= 360 ? 0 : a;
}

// A correction in radians read as degrees in [-180, 180].
double Korjaus(const Json& v) {
  const double r = Luku(v);
  if (r < -kPi - 1e-9 || r > kPi + 1e-9) throw Paha{};
  return std::clamp(r * kAste, -180.0, 180.0);
}

double EiNegatiivinen(const Json& v) {
  const double x = Luku(v);
  if (x < 0) throw Paha{};
  return x;
}

// The methodQuality texts that say the position is not a measurement (GGA quality 0 and 6).
bool EiPaikkaa(std::string_view laatu) {
  return laatu == "no GPS" || laatu == "Estimated (DR) mode" || laatu == "Error";
}

bool Numerot(std::string_view s, std::size_t alku, std::size_t n, int& arvo) {
  if (alku + n > s.size()) return false;
  arvo = 0;
  for (std::size_t i = alku; i < alku + n; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    arvo = arvo * 10 + (s[i] - '0');
  }
  return true;
}

// Days since 1970-01-01 of a civil date, and back (proleptic Gregorian).
long long Paivia(int y, int m, int d) {
  y -= m <= 2;
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const long long yoe = y - era * 400;
  const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void Paivays(long long z, int& y, int& m, int& d) {
  z += 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const long long doe = z - era * 146097;
  const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long long mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

bool Karkausvuosi(int y) {
  return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

}  // namespace

const char* SignalKPathName(SignalKPath p) {
  return kPolut[static_cast<std::size_t>(p)];
}

std::optional<UtcTime> ReadIsoTime(std::string_view s) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, se = 0;
  if (!Numerot(s, 0, 4, y) || s.size() < 19 || s[4] != '-' || !Numerot(s, 5, 2, mo) ||
      s[7] != '-' || !Numerot(s, 8, 2, d) || (s[10] != 'T' && s[10] != 't') ||
      !Numerot(s, 11, 2, h) || s[13] != ':' || !Numerot(s, 14, 2, mi) || s[16] != ':' ||
      !Numerot(s, 17, 2, se)) {
    return std::nullopt;
  }
  constexpr int kPaivat[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (mo < 1 || mo > 12 || d < 1 || d > kPaivat[mo - 1] ||
      (mo == 2 && d == 29 && !Karkausvuosi(y)) || h > 23 || mi > 59 || se > 60) {
    return std::nullopt;
  }
  std::size_t i = 19;
  double osa = 0;
  if (i < s.size() && s[i] == '.') {
    ++i;
    double kerroin = 0.1;
    const std::size_t alku = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
      if (i - alku < 9) osa += (s[i] - '0') * kerroin;
      kerroin /= 10;
      ++i;
    }
    if (i == alku) return std::nullopt;
  }
  int siirto = 0;  // minutes east of UTC
  if (i < s.size() && (s[i] == 'Z' || s[i] == 'z')) {
    ++i;
  } else if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    int oh = 0, om = 0;
    if (!Numerot(s, i + 1, 2, oh) || i + 3 >= s.size() || s[i + 3] != ':' ||
        !Numerot(s, i + 4, 2, om) || oh > 23 || om > 59) {
      return std::nullopt;
    }
    siirto = (s[i] == '+' ? 1 : -1) * (oh * 60 + om);
    i += 6;
  } else {
    return std::nullopt;  // a time without its zone is not known to be UTC
  }
  if (i != s.size()) return std::nullopt;
  // A leap second reads as the last moment of its minute.
  const double sekunnit = std::min(se + osa, 59.999999);
  long long paiva = Paivia(y, mo, d);
  double paivassa = h * 3600.0 + mi * 60.0 + sekunnit - siirto * 60.0;
  if (paivassa < 0) {
    paivassa += 86400;
    --paiva;
  } else if (paivassa >= 86400) {
    paivassa -= 86400;
    ++paiva;
  }
  UtcTime t{.seconds = paivassa, .year = 0, .month = 0, .day = 0};
  Paivays(paiva, t.year, t.month, t.day);
  return t;
}

void SignalKReader::Reset() {
  self_.clear();
  paths_ = {};
  messages_ = {};
  counts_ = {};
  noFix_.clear();
}

bool SignalKReader::Take(SignalKPath p, const std::string& source, double t) {
  PathState& s = paths_[Index(p)];
  if (s.source.empty() || s.source == source || t - s.last > kLahteenVaihto) {
    s.source = source;
    s.last = t;
    return true;
  }
  return false;
}

Outcome SignalKReader::Read(double t, std::string_view message, std::vector<SignalKUpdate>& out) {
  out.clear();
  SignalKMessage laji = SignalKMessage::kOther;
  // The paths a bad delta was at fault in (counted bad with the message).
  std::optional<SignalKPath> syyllinen;
  // The counts a delta adds to its paths: used only when the whole delta reads.
  std::array<SignalKCounters, kSignalKPaths> lisays{};
  const auto paha = [&] {
    out.clear();
    messages_[static_cast<std::size_t>(laji)].bad += 1;
    // The values read up to the fault were received; the one at fault is bad.
    for (std::size_t i = 0; i < kSignalKPaths; ++i) counts_[i].received += lisays[i].received;
    if (syyllinen) counts_[Index(*syyllinen)].bad += 1;
    return Outcome::kMalformed;
  };

  Json juuri;
  {
    Rajat rajat;
    if (message.size() > kMaxDelta ||
        !Json::sax_parse(message.begin(), message.end(), &rajat,
                         nlohmann::json::input_format_t::json, true)) {
      messages_[static_cast<std::size_t>(laji)].received += 1;
      return paha();
    }
    juuri = Json::parse(message.begin(), message.end(), nullptr, false);
  }
  if (juuri.is_discarded() || !juuri.is_object()) {
    messages_[static_cast<std::size_t>(laji)].received += 1;
    return paha();
  }
  const Json* updates = Kentta(juuri, "updates");
  if (updates) {
    laji = SignalKMessage::kDelta;
  } else if (Kentta(juuri, "self") || Kentta(juuri, "roles")) {
    laji = SignalKMessage::kHello;
  }
  SignalKCounters& viestit = messages_[static_cast<std::size_t>(laji)];
  viestit.received += 1;

  // The sources' state as it was, put back when a later update turns out bad.
  const auto polut = paths_;
  const auto eiPaikkaa0 = noFix_;
  try {
    if (laji == SignalKMessage::kHello) {
      // "vessels.urn:…", or the id alone as some servers give it.
      if (const auto self = Teksti(juuri, "self")) {
        self_ =
            self->starts_with("vessels.") ? std::string(*self) : "vessels." + std::string(*self);
      }
      return Outcome::kNoData;
    }
    if (laji == SignalKMessage::kOther) return Outcome::kNoData;

    const auto konteksti = Teksti(juuri, "context");
    if (!updates->is_array()) throw Paha{};
    const bool oma =
        !konteksti || *konteksti == "vessels.self" || (!self_.empty() && *konteksti == self_);
    for (const Json& u : *updates) {
      if (!u.is_object()) throw Paha{};
      const auto lahde = Teksti(u, "$source");
      const auto aikaleima = Teksti(u, "timestamp");
      std::optional<UtcTime> aika;
      if (aikaleima && !(aika = ReadIsoTime(*aikaleima))) throw Paha{};
      // The NMEA sentence the server read it from, when it tells.
      SentenceType tyyppi = SentenceType::kOther;
      std::array<char, 2> puhuja{};
      std::string lahdeNimi = lahde ? std::string(*lahde) : std::string();
      if (const Json* s = Kentta(u, "source")) {
        if (!s->is_object()) throw Paha{};
        if (const auto lause = Teksti(*s, "sentence")) {
          for (std::size_t i = 0; i + 1 < kSentenceTypes; ++i)
            if (*lause == SentenceName(static_cast<SentenceType>(i)))
              tyyppi = static_cast<SentenceType>(i);
        }
        if (const auto p = Teksti(*s, "talker"); p && p->size() == 2) puhuja = {(*p)[0], (*p)[1]};
        if (lahdeNimi.empty()) {
          if (const auto nimi = Teksti(*s, "label")) lahdeNimi = std::string(*nimi);
        }
      }
      const Json* values = Kentta(u, "values");
      if (values && !values->is_array()) throw Paha{};
      if (!oma) continue;

      SignalKUpdate paivitys;
      Sentence& s = paivitys.sentence;
      s.type = tyyppi;
      s.talker = puhuja;
      std::optional<std::string> laatu;
      std::optional<std::pair<double, double>> paikka;
      std::optional<UtcTime> paivamaara;
      // Each path's value in this update, read and checked first; taken after.
      std::array<const Json*, kSignalKPaths> arvot{};
      if (values) {
        for (const Json& v : *values) {
          if (!v.is_object()) throw Paha{};
          const auto polku = Teksti(v, "path");
          if (!polku) throw Paha{};
          const auto p = Polku(*polku);
          if (!p) continue;
          const Json* arvo = Kentta(v, "value");
          lisays[Index(*p)].received += 1;
          syyllinen = *p;
          if (!arvo || arvo->is_null()) continue;
          switch (*p) {
            case SignalKPath::kHeadingTrue:
            case SignalKPath::kHeadingMagnetic:
            case SignalKPath::kHeadingCompass:
            case SignalKPath::kCog:
            case SignalKPath::kCogMagnetic:
              Suunta(*arvo);
              break;
            case SignalKPath::kDeviation:
            case SignalKPath::kVariation:
              Korjaus(*arvo);
              break;
            case SignalKPath::kWaterSpeed:
              Luku(*arvo);
              break;
            case SignalKPath::kLog:
            case SignalKPath::kTripLog:
            case SignalKPath::kSog:
              EiNegatiivinen(*arvo);
              break;
            case SignalKPath::kPosition: {
              if (!arvo->is_object()) throw Paha{};
              const Json* la = Kentta(*arvo, "latitude");
              const Json* lo = Kentta(*arvo, "longitude");
              if (!la || !lo) throw Paha{};
              const double lat = Luku(*la), lon = Luku(*lo);
              if (std::abs(lat) > 90 || std::abs(lon) > 180) throw Paha{};
              paikka = {lat, lon};
              break;
            }
            case SignalKPath::kGnssMethodQuality:
              if (!arvo->is_string()) throw Paha{};
              laatu = arvo->get<std::string>();
              break;
            case SignalKPath::kDatetime:
              if (!arvo->is_string() ||
                  !(paivamaara = ReadIsoTime(arvo->get_ref<const std::string&>())))
                throw Paha{};
              break;
          }
          syyllinen.reset();
          arvot[Index(*p)] = arvo;
        }
      }
      syyllinen.reset();

      // The source's word on its fix holds for its positions until it says otherwise.
      if (laatu) {
        const auto i = std::find(noFix_.begin(), noFix_.end(), lahdeNimi);
        if (EiPaikkaa(*laatu) && i == noFix_.end()) {
          if (noFix_.size() >= kMaxNoFix) noFix_.erase(noFix_.begin());
          noFix_.push_back(lahdeNimi);
        } else if (!EiPaikkaa(*laatu) && i != noFix_.end()) {
          noFix_.erase(i);
        }
      }
      const bool eiPaikkaa = std::find(noFix_.begin(), noFix_.end(), lahdeNimi) != noFix_.end();

      for (std::size_t i = 0; i < kSignalKPaths; ++i) {
        const Json* arvo = arvot[i];
        if (!arvo) continue;
        const auto p = static_cast<SignalKPath>(i);
        if (p == SignalKPath::kGnssMethodQuality) {
          lisays[i].used += 1;
          continue;
        }
        if (p == SignalKPath::kDatetime) continue;  // below, with the time
        if (p == SignalKPath::kPosition && eiPaikkaa) continue;
        // The trip alone only while no total log is read: the leg former follows one of
        // the two, as it takes the total of a VLW that gives both.
        if (p == SignalKPath::kTripLog && !arvot[Index(SignalKPath::kLog)] &&
            !paths_[Index(SignalKPath::kLog)].source.empty() &&
            t - paths_[Index(SignalKPath::kLog)].last <= kLahteenVaihto) {
          continue;
        }
        if (!Take(p, lahdeNimi, t)) continue;
        lisays[i].used += 1;
        switch (p) {
          case SignalKPath::kHeadingTrue:
            s.heading_true = Suunta(*arvo);
            break;
          case SignalKPath::kHeadingMagnetic:
            s.heading_magnetic = Suunta(*arvo);
            break;
          case SignalKPath::kHeadingCompass:
            s.heading_compass = Suunta(*arvo);
            break;
          case SignalKPath::kDeviation:
            s.deviation = Korjaus(*arvo);
            break;
          case SignalKPath::kVariation:
            s.variation = Korjaus(*arvo);
            break;
          case SignalKPath::kWaterSpeed:
            s.water_speed = Luku(*arvo) / kSolmu;
            break;
          case SignalKPath::kLog:
            s.log_total = Luku(*arvo) / kMaili;
            break;
          case SignalKPath::kTripLog:
            s.log_trip = Luku(*arvo) / kMaili;
            break;
          case SignalKPath::kPosition:
            s.latitude = paikka->first;
            s.longitude = paikka->second;
            break;
          case SignalKPath::kCog:
            s.cog_true = Suunta(*arvo);
            break;
          case SignalKPath::kCogMagnetic:
            s.cog_magnetic = Suunta(*arvo);
            break;
          case SignalKPath::kSog:
            s.sog = Luku(*arvo) / kSolmu;
            break;
          case SignalKPath::kGnssMethodQuality:
            break;
          case SignalKPath::kDatetime:
            break;
        }
      }
      // The time: the satellites' own (navigation.datetime), else the fix's timestamp's
      // time of day only. The server dates a sentence without a date of its own (GGA) by
      // its own clock, so that date is not the receiver's: off by a day around midnight
      // and by any amount in a replay; as from NMEA, such a fix gives no date.
      std::optional<UtcTime> utc;
      bool paivasta = false;
      if (paivamaara && Take(SignalKPath::kDatetime, lahdeNimi, t)) {
        lisays[Index(SignalKPath::kDatetime)].used += 1;
        utc = paivamaara;
        paivasta = true;
      } else if (s.latitude) {
        utc = aika;
      }
      if (utc) {
        s.utc_seconds = utc->seconds;
        if (paivasta) {
          s.year = utc->year;
          s.month = utc->month;
          s.day = utc->day;
        }
      }
      paivitys.outcome = s.HasMeasurement() ? Outcome::kUsed : Outcome::kNoData;
      out.push_back(paivitys);
    }
  } catch (const Paha&) {
    paths_ = polut;
    noFix_ = eiPaikkaa0;
    return paha();
  }
  for (std::size_t i = 0; i < kSignalKPaths; ++i) {
    counts_[i].received += lisays[i].received;
    counts_[i].used += lisays[i].used;
  }
  const bool kaytetty = std::any_of(
      out.begin(), out.end(), [](const SignalKUpdate& u) { return u.outcome == Outcome::kUsed; });
  if (kaytetty) viestit.used += 1;
  return kaytetty ? Outcome::kUsed : Outcome::kNoData;
}

std::string SignalKSubscription() {
  std::string s = R"({"context":"vessels.self","subscribe":[)";
  for (std::size_t i = 0; i < kPolut.size(); ++i) {
    if (i > 0) s += ',';
    s += R"({"path":")";
    s += kPolut[i];
    s += R"(","policy":"instant"})";
  }
  s += "]}";
  return s;
}

}  // namespace instrumentit
