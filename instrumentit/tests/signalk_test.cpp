// Signal K messages read: deltas as a Signal K server sends them (its NMEA 0183 parser's
// shape: one update per sentence, SI units, "$source" and "source"), each giving the same
// measurements the NMEA reader gives of the sentence it came from; null as no data, other
// vessels and positions without a fix as nothing; every bad message counted and leaving the
// state as it was; one source kept per path; the ISO times; the subscription.
#include "instrumentit/signalk.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>

#include "instrumentit/tests/kuvaus.h"

namespace instrumentit {
namespace {

using koe::Kuvaus;

const char* const kHello =
    R"({"name":"signalk-server","version":"2.23.0","self":"vessels.urn:mrn:signalk:uuid:c0d79334-4e25-4245-8892-54e8ccc8021d","roles":["master","main"],"timestamp":"2027-01-04T18:00:00.000Z"})";

std::string Delta(const std::string& arvot, const std::string& lahde = "nmea0183.HE",
                  const std::string& lause = "HDT",
                  const std::string& aika = "2027-01-04T18:00:01.000Z") {
  return R"({"context":"vessels.urn:mrn:signalk:uuid:c0d79334-4e25-4245-8892-54e8ccc8021d","updates":[{"source":{"sentence":")" +
         lause + R"(","talker":"HE","type":"NMEA0183","label":"nmea0183"},"$source":")" + lahde +
         R"(","timestamp":")" + aika + R"(","values":[)" + arvot + "]}]}";
}

// A delta as the server makes it of a sentence, and the sentence: the two read the same.
struct Pari {
  const char* lause;
  std::string delta;
  // What Signal K gives beyond the sentence as the NMEA reader reads it, first in the text.
  const char* lisaksi = "";
};

void PrintTo(const Pari& p, std::ostream* os) {
  *os << p.lause;
}

class SamaKuinNmea : public testing::TestWithParam<Pari> {};

TEST_P(SamaKuinNmea, AntaaSamatArvot) {
  Reader nmea;
  Sentence odotettu;
  ASSERT_EQ(nmea.Read(GetParam().lause, odotettu), Outcome::kUsed);
  SignalKReader r;
  std::vector<SignalKUpdate> u;
  ASSERT_EQ(r.Read(0, kHello, u), Outcome::kNoData);
  ASSERT_EQ(r.Read(1, GetParam().delta, u), Outcome::kUsed) << GetParam().delta;
  ASSERT_EQ(u.size(), 1u);
  EXPECT_EQ(u[0].outcome, Outcome::kUsed);
  EXPECT_EQ(Kuvaus(u[0].sentence), GetParam().lisaksi + Kuvaus(odotettu));
  EXPECT_EQ(u[0].sentence.type, odotettu.type);
  for (std::size_t i = 0; i < kSignalKPaths; ++i) {
    const SignalKCounters& c = r.counters(static_cast<SignalKPath>(i));
    EXPECT_LE(c.used, c.received) << SignalKPathName(static_cast<SignalKPath>(i));
    EXPECT_EQ(c.bad, 0u);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Lauseet, SamaKuinNmea,
    testing::Values(
        Pari{"$HEHDT,274.07,T*19",
             Delta(R"({"path":"navigation.headingTrue","value":4.783423880940859})")},
        Pari{"$IIHDM,000.0,M",
             Delta(R"({"path":"navigation.headingMagnetic","value":6.283185307179586})",
                   "nmea0183.II", "HDM")},
        Pari{"$VWVHW,,T,,M,5.2,N,,K",
             Delta(R"({"path":"navigation.speedThroughWater","value":2.675111111111111})",
                   "nmea0183.VW", "VHW")},
        Pari{
            "$VWVLW,1234.5,N,12.25,N",
            Delta(
                R"({"path":"navigation.log","value":2286294},{"path":"navigation.trip.log","value":22687})",
                "nmea0183.VW", "VLW")},
        // RMC: position, course and speed over ground, variation, the satellites' date and
        // time; the server also sends paths not read (the variation's age).
        Pari{
            "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A",
            Delta(
                R"({"path":"navigation.position","value":{"longitude":11.516666666666667,"latitude":48.1173}},)"
                R"({"path":"navigation.courseOverGroundTrue","value":1.4730578886832142},)"
                R"({"path":"navigation.speedOverGround","value":11.523555555555554},)"
                R"({"path":"navigation.magneticVariation","value":-0.054105206811824215},)"
                R"({"path":"navigation.magneticVariationAgeOfService","value":764426119},)"
                R"({"path":"navigation.datetime","value":"1994-03-23T12:35:19.000Z"})",
                "nmea0183.GP", "RMC", "1994-03-23T12:35:19.000Z"),
            // RMC's variation, which the NMEA reader takes from HDG only.
            "var=-3.1000 "},
        Pari{"$GPZDA,201530.00,04,07,2002,00,00*60",
             Delta(R"({"path":"navigation.datetime","value":"2002-07-04T20:15:30.000Z"})",
                   "nmea0183.GP", "ZDA", "2002-07-04T20:15:30.000Z")}));

// GGA: the position at the update's timestamp, its time of day only (the server dates a
// sentence without a date by its own clock; the NMEA reader gives GGA no date either), the
// offset taken off across the day's end and the 180° meridian's west side.
TEST(SignalK, GgaPaivaAikaleimasta) {
  SignalKReader r;
  std::vector<SignalKUpdate> u;
  r.Read(0, kHello, u);
  r.Read(1,
         Delta(R"({"path":"navigation.position","value":{"longitude":-179.5,"latitude":-60.25}})",
               "gps", "GGA", "2026-12-31T23:59:59.500-02:00"),
         u);
  ASSERT_EQ(u.size(), 1u);
  EXPECT_EQ(Kuvaus(u[0].sentence),
            "lat=-60.2500 lon=-179.5000 utc=7199.5000");
}

// Well-formed messages that give nothing: what each leaves in the Sentence.
struct Tyhja {
  const char* nimi;
  std::string viesti;
  Outcome tulos;
  std::size_t paivityksia;
};

void PrintTo(const Tyhja& t, std::ostream* os) {
  *os << t.nimi;
}

class EiDataa : public testing::TestWithParam<Tyhja> {};

TEST_P(EiDataa, EiArvoja) {
  SignalKReader r;
  std::vector<SignalKUpdate> u;
  r.Read(0, kHello, u);
  EXPECT_EQ(r.Read(1, GetParam().viesti, u), GetParam().tulos);
  ASSERT_EQ(u.size(), GetParam().paivityksia);
  for (const auto& p : u) {
    EXPECT_EQ(p.outcome, Outcome::kNoData);
    EXPECT_EQ(Kuvaus(p.sentence), "");
  }
  EXPECT_EQ(r.counters(SignalKMessage::kDelta).bad + r.counters(SignalKMessage::kOther).bad, 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Viestit, EiDataa,
    testing::Values(
        Tyhja{"null", Delta(R"({"path":"navigation.headingTrue","value":null})"), Outcome::kNoData,
              1},
        Tyhja{"ei arvoa", Delta(R"({"path":"navigation.headingTrue"})"), Outcome::kNoData, 1},
        Tyhja{"muu polku",
              Delta(R"({"path":"environment.depth.belowTransducer","value":[1,{"a":"b"}]})"),
              Outcome::kNoData, 1},
        Tyhja{
            "muu alus",
            R"({"context":"vessels.urn:mrn:imo:mmsi:230099999","updates":[{"$source":"ais","timestamp":"2027-01-04T18:00:01Z","values":[{"path":"navigation.position","value":{"latitude":60,"longitude":25}}]}]})",
            Outcome::kNoData, 0},
        // GGA quality 0 and 6, as the server names them: no position.
        Tyhja{"ei paikkaa",
              Delta(R"({"path":"navigation.position","value":{"longitude":24.8,"latitude":59.8}},)"
                    R"({"path":"navigation.gnss.methodQuality","value":"no GPS"})",
                    "gps", "GGA"),
              Outcome::kNoData, 1},
        Tyhja{"arvioitu",
              Delta(R"({"path":"navigation.position","value":{"longitude":24.8,"latitude":59.8}},)"
                    R"({"path":"navigation.gnss.methodQuality","value":"Estimated (DR) mode"})",
                    "gps", "GGA"),
              Outcome::kNoData, 1},
        Tyhja{"vastaus", R"({"requestId":"1","state":"COMPLETED","statusCode":401})",
              Outcome::kNoData, 0}));

// Bad messages: each counted bad once under its kind and, when a path's value was at
// fault, under that path; nothing given; the state as it was.
struct Huono {
  const char* nimi;
  std::string viesti;
  SignalKMessage laji;
  std::optional<SignalKPath> polku;
};

void PrintTo(const Huono& t, std::ostream* os) {
  *os << t.nimi;
}

std::string Syva(int tasot) {
  std::string s;
  for (int i = 0; i < tasot; ++i) s += "[";
  for (int i = 0; i < tasot; ++i) s += "]";
  return s;
}

std::string Pitka(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += (i ? "," : "") + std::string(R"({"path":"a.b","value":1})");
  return s;
}

class Paha : public testing::TestWithParam<Huono> {};

TEST_P(Paha, LasketaanJaHylataan) {
  SignalKReader r;
  std::vector<SignalKUpdate> u;
  r.Read(0, kHello, u);
  const std::string hyva = Delta(R"({"path":"navigation.headingTrue","value":1.0})", "a");
  ASSERT_EQ(r.Read(1, hyva, u), Outcome::kUsed);
  const auto ennen = r.counters(SignalKPath::kHeadingTrue);

  EXPECT_EQ(r.Read(2, GetParam().viesti, u), Outcome::kMalformed);
  EXPECT_TRUE(u.empty());
  EXPECT_EQ(r.counters(GetParam().laji).bad, 1u);
  EXPECT_EQ(r.counters(GetParam().laji).received,
            GetParam().laji == SignalKMessage::kDelta ? 2u : 1u);
  for (std::size_t i = 0; i < kSignalKPaths; ++i) {
    const auto p = static_cast<SignalKPath>(i);
    const std::uint64_t odotettu = GetParam().polku == p ? 1 : 0;
    EXPECT_EQ(r.counters(p).bad, odotettu) << SignalKPathName(p);
  }
  // Nothing of the bad delta was used: the heading's use and its source as before.
  EXPECT_EQ(r.counters(SignalKPath::kHeadingTrue).used, ennen.used);
  EXPECT_EQ(r.source(SignalKPath::kHeadingTrue), "a");
  EXPECT_EQ(r.source(SignalKPath::kWaterSpeed), "");
}

using M = SignalKMessage;
using P = SignalKPath;
INSTANTIATE_TEST_SUITE_P(
    Viestit, Paha,
    testing::Values(
        Huono{"ei JSONia", "$HEHDT,274.07,T*19", M::kOther, {}},
        Huono{"kesken", R"({"updates":[{"values":[)", M::kOther, {}},
        Huono{"taulukko", R"([{"updates":[]}])", M::kOther, {}},
        Huono{"syva",
              R"({"updates":[{"values":[{"path":"x","value":)" + Syva(40) + "}]}]}",
              M::kOther,
              {}},
        Huono{"hyvin syva", Syva(100000), M::kOther, {}},
        Huono{"iso taulukko", Delta(Pitka(2000)), M::kOther, {}},
        Huono{"liian pitka",
              Delta(R"({"path":"x","value":")" + std::string(kMaxDelta, 'a') + R"("})"),
              M::kOther,
              {}},
        Huono{"updates ei taulukko",
              R"({"context":"vessels.self","updates":{"values":[]}})",
              M::kDelta,
              {}},
        Huono{"update ei olio", R"({"updates":[1]})", M::kDelta, {}},
        Huono{"values ei taulukko",
              R"({"updates":[{"values":{"path":"navigation.headingTrue"}}]})",
              M::kDelta,
              {}},
        Huono{"ei polkua", Delta(R"({"value":1.0})"), M::kDelta, {}},
        Huono{"polku luku", Delta(R"({"path":7,"value":1.0})"), M::kDelta, {}},
        Huono{"lahde luku", R"({"updates":[{"$source":5,"values":[]}]})", M::kDelta, {}},
        Huono{"konteksti luku", R"({"context":1,"updates":[]})", M::kDelta, {}},
        Huono{"aikaleima",
              Delta(R"({"path":"navigation.headingTrue","value":1})", "a", "HDT", "eilen"),
              M::kDelta,
              {}},
        Huono{"suunta teksti", Delta(R"({"path":"navigation.headingTrue","value":"90"})"),
              M::kDelta, P::kHeadingTrue},
        Huono{"suunta negatiivinen", Delta(R"({"path":"navigation.headingTrue","value":-0.1})"),
              M::kDelta, P::kHeadingTrue},
        Huono{"suunta yli 2pi", Delta(R"({"path":"navigation.headingMagnetic","value":7})"),
              M::kDelta, P::kHeadingMagnetic},
        // A number beyond a double does not parse.
        Huono{"aareton",
              Delta(R"({"path":"navigation.speedThroughWater","value":1e999})"),
              M::kOther,
              {}},
        Huono{"loki negatiivinen", Delta(R"({"path":"navigation.log","value":-1})"), M::kDelta,
              P::kLog},
        Huono{"paikka luku", Delta(R"({"path":"navigation.position","value":60.1})"), M::kDelta,
              P::kPosition},
        Huono{"puolikas paikka",
              Delta(R"({"path":"navigation.position","value":{"latitude":60.1}})"), M::kDelta,
              P::kPosition},
        Huono{"leveys 91",
              Delta(R"({"path":"navigation.position","value":{"latitude":91,"longitude":0}})"),
              M::kDelta, P::kPosition},
        Huono{"leveys teksti",
              Delta(R"({"path":"navigation.position","value":{"latitude":"60","longitude":0}})"),
              M::kDelta, P::kPosition},
        Huono{"eranto yli pi", Delta(R"({"path":"navigation.magneticVariation","value":4})"),
              M::kDelta, P::kVariation},
        Huono{"laatu luku", Delta(R"({"path":"navigation.gnss.methodQuality","value":1})"),
              M::kDelta, P::kGnssMethodQuality},
        Huono{"aika", Delta(R"({"path":"navigation.datetime","value":"2027-02-29T00:00:00Z"})"),
              M::kDelta, P::kDatetime},
        // A good update before a bad one: the whole delta is bad.
        Huono{
            "hyva ja paha",
            R"({"updates":[{"$source":"b","values":[{"path":"navigation.speedThroughWater","value":2}]},)"
            R"({"$source":"b","values":[{"path":"navigation.headingTrue","value":true}]}]})",
            M::kDelta, P::kHeadingTrue}));

// One source per path: the first kept; another's values passed over until the first has
// been silent kLahteenVaihto seconds; the paths are chosen each on its own.
TEST(SignalK, YksiLahdePolulle) {
  SignalKReader r;
  std::vector<SignalKUpdate> u;
  r.Read(0, kHello, u);
  const auto suunta = [&](double t, const char* lahde, double rad) {
    r.Read(t,
           Delta(R"({"path":"navigation.headingTrue","value":)" + std::to_string(rad) + "}", lahde),
           u);
    return u.at(0).sentence.heading_true;
  };
  EXPECT_NEAR(*suunta(0, "gyro", 1.0), 57.2958, 1e-4);
  EXPECT_FALSE(suunta(1, "satelliittikompassi", 2.0));
  EXPECT_TRUE(suunta(5, "gyro", 1.0));
  EXPECT_FALSE(suunta(5 + kLahteenVaihto, "satelliittikompassi", 2.0));
  EXPECT_EQ(r.source(SignalKPath::kHeadingTrue), "gyro");
  EXPECT_NEAR(*suunta(5.5 + kLahteenVaihto, "satelliittikompassi", 2.0), 114.5916, 1e-4);
  EXPECT_EQ(r.source(SignalKPath::kHeadingTrue), "satelliittikompassi");
  EXPECT_FALSE(suunta(6 + kLahteenVaihto, "gyro", 1.0));
  // Another path from the second source is its own choice.
  r.Read(20, Delta(R"({"path":"navigation.speedThroughWater","value":3})", "loki"), u);
  EXPECT_TRUE(u.at(0).sentence.water_speed);
  EXPECT_EQ(r.counters(SignalKPath::kHeadingTrue),
            (SignalKCounters{.received = 6, .used = 3, .bad = 0}));
}

// A server sends a VLW's two distances in deltas apart: the trip is passed over while the
// total is read, so that the leg former follows one reading; given once the total is gone.
TEST(SignalK, MatkalokiVainIlmanKokonaislokia) {
  SignalKReader r;
  std::vector<SignalKUpdate> u;
  r.Read(0, kHello, u);
  const auto loki = [&](double t, const char* polku, double m) {
    r.Read(t,
           Delta(R"({"path":")" + std::string(polku) + R"(","value":)" + std::to_string(m) + "}",
                 "loki", "VLW"),
           u);
    return Kuvaus(u.at(0).sentence);
  };
  EXPECT_EQ(loki(0, "navigation.trip.log", 1852), "trip=1.0000");
  EXPECT_EQ(loki(1, "navigation.log", 18520), "log=10.0000");
  EXPECT_EQ(loki(1, "navigation.trip.log", 1852), "");
  EXPECT_EQ(loki(2 + kLahteenVaihto, "navigation.trip.log", 3704), "trip=2.0000");
}

// A source's word on its fix holds for its later positions until it says otherwise, and
// for its own positions only.
TEST(SignalK, EiPaikkaaKunnesLaatuPalaa) {
  SignalKReader r;
  std::vector<SignalKUpdate> u;
  r.Read(0, kHello, u);
  const std::string paikka =
      R"({"path":"navigation.position","value":{"longitude":24.8,"latitude":59.8}})";
  const auto lue = [&](double t, const std::string& arvot, const char* lahde) {
    r.Read(t, Delta(arvot, lahde, "RMC"), u);
    return u.at(0).sentence.latitude.has_value();
  };
  EXPECT_FALSE(
      lue(0, paikka + R"(,{"path":"navigation.gnss.methodQuality","value":"no GPS"})", "gps"));
  EXPECT_FALSE(lue(1, paikka, "gps"));
  // A receiver without a fix does not hold the path: another one with a fix takes it …
  EXPECT_TRUE(lue(2, paikka, "toinen"));
  // … and keeps it while it gives positions, until it has been silent long enough.
  EXPECT_FALSE(
      lue(3, paikka + R"(,{"path":"navigation.gnss.methodQuality","value":"DGNSS fix"})", "gps"));
  EXPECT_TRUE(lue(3 + kLahteenVaihto + 1, paikka, "gps"));
  EXPECT_TRUE(lue(3 + kLahteenVaihto + 2, paikka, "gps"));
}

TEST(SignalK, HelloNimeaaOmanAluksen) {
  SignalKReader r;
  std::vector<SignalKUpdate> u;
  const std::string oma =
      R"({"context":"vessels.urn:x","updates":[{"$source":"a","values":[{"path":"navigation.headingTrue","value":0.5}]}]})";
  EXPECT_EQ(r.Read(0, oma, u), Outcome::kNoData);  // not known yet as the own vessel
  EXPECT_EQ(r.Read(1, R"({"name":"x","version":"2","self":"vessels.urn:x","roles":["main"]})", u),
            Outcome::kNoData);
  EXPECT_EQ(r.self(), "vessels.urn:x");
  EXPECT_EQ(r.Read(2, oma, u), Outcome::kUsed);
  EXPECT_EQ(r.counters(SignalKMessage::kHello),
            (SignalKCounters{.received = 1, .used = 0, .bad = 0}));
  EXPECT_EQ(r.counters(SignalKMessage::kDelta),
            (SignalKCounters{.received = 2, .used = 1, .bad = 0}));
  // The id without "vessels." names the same vessel.
  r.Read(3, R"({"self":"urn:y","roles":["main"]})", u);
  EXPECT_EQ(r.self(), "vessels.urn:y");
  EXPECT_EQ(
      r.Read(
          4,
          R"({"context":"vessels.urn:y","updates":[{"values":[{"path":"navigation.log","value":1852}]}]})",
          u),
      Outcome::kUsed);
}

struct Aika {
  const char* teksti;
  std::optional<double> sekunnit;
  int v = 0, k = 0, p = 0;
};

TEST(SignalK, IsoAjat) {
  const Aika ajat[] = {
      {"2027-01-04T18:36:55.123Z", 67015.123, 2027, 1, 4},
      {"2027-01-04T18:36:55Z", 67015, 2027, 1, 4},
      {"2027-01-01T01:00:00+02:00", 82800, 2026, 12, 31},
      {"2024-02-28T23:30:00-01:00", 1800, 2024, 2, 29},
      {"2016-12-31T23:59:60Z", 86399.999999, 2016, 12, 31},
      {"2027-01-04T18:36:55", std::nullopt},
      {"2027-13-04T18:36:55Z", std::nullopt},
      {"2027-01-04T24:00:00Z", std::nullopt},
      {"2027-01-04 18:36:55Z", std::nullopt},
      {"2027-01-04T18:36:55.Z", std::nullopt},
      {"2027-01-04T18:36:55Zx", std::nullopt},
      {"27-01-04T18:36:55Z", std::nullopt},
      {"", std::nullopt},
  };
  for (const Aika& a : ajat) {
    const auto t = ReadIsoTime(a.teksti);
    ASSERT_EQ(t.has_value(), a.sekunnit.has_value()) << a.teksti;
    if (!t) continue;
    EXPECT_NEAR(t->seconds, *a.sekunnit, 1e-6) << a.teksti;
    EXPECT_EQ(t->year, a.v) << a.teksti;
    EXPECT_EQ(t->month, a.k) << a.teksti;
    EXPECT_EQ(t->day, a.p) << a.teksti;
  }
}

TEST(SignalK, TilausKattaaLuetutPolut) {
  const auto j = nlohmann::json::parse(SignalKSubscription());
  EXPECT_EQ(j["context"], "vessels.self");
  ASSERT_EQ(j["subscribe"].size(), kSignalKPaths);
  for (std::size_t i = 0; i < kSignalKPaths; ++i) {
    EXPECT_EQ(j["subscribe"][i]["path"], SignalKPathName(static_cast<SignalKPath>(i)));
    EXPECT_EQ(j["subscribe"][i]["policy"], "instant");
  }
}

}  // namespace
}  // namespace instrumentit
