// NMEA 0183 sentences read: real sentences from the standard's public examples and from
// typical devices, each with what it gives; empty fields and invalid status as no data;
// checksums, lengths and fields that do not read dropped; the counters.
#include "instrumentit/nmea.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <ostream>
#include <string>

#include "instrumentit/tests/kuvaus.h"

namespace instrumentit {
namespace {

using koe::Kuvaus;

struct Tapaus {
  const char* rivi;
  Outcome tulos;
  SentenceType tyyppi;
  const char* arvot;  // Kuvaus of what it gave
};

void PrintTo(const Tapaus& t, std::ostream* os) {
  *os << t.rivi;
}

using T = SentenceType;
using O = Outcome;

const Tapaus kTapaukset[] = {
    // The public examples of the standard's sentences.
    {"$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A", O::kUsed, T::kRMC,
     "lat=48.1173 lon=11.5167 cog=84.4000 sog=22.4000 utc=45319.0000 y=1994.0000 m=3.0000 "
     "d=23.0000"},
    {"$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47", O::kUsed, T::kGGA,
     "lat=48.1173 lon=11.5167 utc=45319.0000"},
    {"$GPGLL,4916.45,N,12311.12,W,225444,A,*1D", O::kUsed, T::kGLL,
     "lat=49.2742 lon=-123.1853 utc=82484.0000"},
    {"$GPVTG,054.7,T,034.4,M,005.5,N,010.2,K*48", O::kUsed, T::kVTG,
     "cog=54.7000 cogm=34.4000 sog=5.5000"},
    {"$GPZDA,201530.00,04,07,2002,00,00*60", O::kUsed, T::kZDA,
     "utc=72930.0000 y=2002.0000 m=7.0000 d=4.0000"},
    {"$HCHDG,98.3,0.0,E,12.6,W*57", O::kUsed, T::kHDG, "compass=98.3000 dev=0.0000 var=-12.6000"},
    {"$GNGNS,014035.00,4332.69262,S,17235.48549,E,RR,13,0.9,25.63,11.24,,*70", O::kUsed, T::kGNS,
     "lat=-43.5449 lon=172.5914 utc=6035.0000"},
    {"$GPRMC,225446,A,4916.45,N,12311.12,W,000.5,054.7,191194,020.3,E*68", O::kUsed, T::kRMC,
     "lat=49.2742 lon=-123.1853 cog=54.7000 sog=0.5000 utc=82486.0000 y=1994.0000 m=11.0000 "
     "d=19.0000"},
    // Typical devices: gyro, compass, log, any talker, no checksum, CR LF.
    {"$HEHDT,274.07,T*19\r\n", O::kUsed, T::kHDT, "true=274.0700"},
    {"$IIHDT,360.0,T*27", O::kUsed, T::kHDT, "true=0.0000"},
    {"$HEHDM,238.5,M*23", O::kUsed, T::kHDM, "mag=238.5000"},
    {"$HEHDG,238.5,,,6.1,E*24", O::kUsed, T::kHDG, "compass=238.5000 var=6.1000"},
    {"$HCHDG,98.3,0.0,E,12.6*2C", O::kUsed, T::kHDG, "compass=98.3000 dev=0.0000"},
    {"$INTHS,045.3,A*25", O::kUsed, T::kTHS, "true=45.3000"},
    {"$IIVHW,,T,,M,6.12,N,11.33,K*60", O::kUsed, T::kVHW, "stw=6.1200"},
    {"$VWVHW,045.0,T,038.0,M,05.50,N,10.19,K*57", O::kUsed, T::kVHW,
     "true=45.0000 mag=38.0000 stw=5.5000"},
    {"$IIVHW,,T,,M,,N,11.112,K*49", O::kUsed, T::kVHW, "stw=6.0000"},
    {"$VWVBW,5.1,-0.2,A,5.3,0.1,A*6E", O::kUsed, T::kVBW, "stw=5.1000 across=-0.2000"},
    {"$IIVLW,01234.5,N,012.34,N*78", O::kUsed, T::kVLW, "log=1234.5000 trip=12.3400"},
    {"$VWVLW,,N,012.34,N*56", O::kUsed, T::kVLW, "trip=12.3400"},
    {"$GPVTG,054.7,034.4,005.5,010.2*54", O::kUsed, T::kVTG, "cog=54.7000 cogm=34.4000 sog=5.5000"},
    {"$IIHDT,045.5,T", O::kUsed, T::kHDT, "true=45.5000"},
    {"$HCHDG,98.3,0.0,E,12.6*2c", O::kUsed, T::kHDG, "compass=98.3000 dev=0.0000"},
    // Empty fields are no data, never 0; an invalid status or mode makes nothing a measurement.
    {"$IIHDT,,T*0C", O::kNoData, T::kHDT, ""},
    {"$INTHS,045.3,V*32", O::kNoData, T::kTHS, ""},
    {"$VWVBW,5.1,-0.2,V,5.3,0.1,A*79", O::kNoData, T::kVBW, ""},
    {"$GPRMC,123519,V,,,,,,,230394,,,N*51", O::kNoData, T::kRMC, ""},
    {"$GNRMC,083559.00,A,6010.0000,N,02450.0000,E,5.2,45.0,161226,,,E*74", O::kNoData, T::kRMC, ""},
    {"$GPGGA,123519,,,,,0,00,99.99,,,,,,*45", O::kNoData, T::kGGA, ""},
    {"$GPGGA,123519,4807.038,N,01131.000,E,6,08,0.9,545.4,M,46.9,M,,*40", O::kNoData, T::kGGA, ""},
    {"$GPGLL,6010.000,N,02450.000,E,083559.00,V,N*77", O::kNoData, T::kGLL, ""},
    {"$GNGNS,083559.00,6010.0000,N,02450.0000,E,AA,12,0.8,10.0,20.0,,,V*1C", O::kNoData, T::kGNS,
     ""},
    {"$GPVTG,,T,,M,,N,,K,N*2C", O::kNoData, T::kVTG, ""},
    // Other types are counted and carry nothing.
    {"$GPGSV,3,1,11,03,03,111,00,04,15,270,00,06,01,010,00,13,06,292,00*74", O::kNoData, T::kOther,
     ""},
    {"!AIVDM,1,1,,A,13u?etPv2;0n:dDPwUM1U1Cb069D,0*24", O::kNoData, T::kOther, ""},
    // Dropped for the checksum.
    {"$HEHDT,274.07,T*03", O::kChecksum, T::kHDT, ""},
    {"$HEHDT,274.08,T*19", O::kChecksum, T::kHDT, ""},
    // Dropped as malformed: fields that do not read, out of range, half a position, the
    // checksum's shape, characters, not a sentence.
    {"$IIHDT,abc,T*6C", O::kMalformed, T::kHDT, ""},
    {"$IIHDT,361,T*38", O::kMalformed, T::kHDT, ""},
    {"$HEHDT,-5,T*19", O::kMalformed, T::kHDT, ""},
    {"$HEHDT,1.2.3,T*31", O::kMalformed, T::kHDT, ""},
    {"$IIVLW,-1.0,N,,N*4F", O::kMalformed, T::kVLW, ""},
    {"$GPRMC,123519,A,4807.038,N,,,022.4,084.4,230394,003.1,W*03", O::kMalformed, T::kRMC, ""},
    {"$GPRMC,123519,A,4867.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6C", O::kMalformed, T::kRMC,
     ""},
    {"$GPZDA,251530.00,04,07,2002,00,00*65", O::kMalformed, T::kZDA, ""},
    {"$HEHDT,274.07,T*1", O::kMalformed, T::kHDT, ""},
    {"$HEHDT,274.07,T*19X", O::kMalformed, T::kHDT, ""},
    {"$HEHDT,274.07,T*G9", O::kMalformed, T::kHDT, ""},
    {"$HEHDT,274.07,T$HEHDT,274.07,T", O::kMalformed, T::kHDT, ""},
    {"$HEHDT,27\t4.07,T", O::kMalformed, T::kHDT, ""},
    {"HEHDT,274.07,T*19", O::kMalformed, T::kOther, ""},
    {"$", O::kMalformed, T::kOther, ""},
    {"$,,,", O::kMalformed, T::kOther, ""},
    {"", O::kMalformed, T::kOther, ""},
};

class Lause : public ::testing::TestWithParam<Tapaus> {};

TEST_P(Lause, GivesWhatItCarries) {
  const Tapaus& t = GetParam();
  Reader r;
  Sentence s;
  EXPECT_EQ(r.Read(t.rivi, s), t.tulos);
  EXPECT_EQ(s.type, t.tyyppi);
  EXPECT_EQ(Kuvaus(s), t.arvot);
  // Counted once, in its own type, as what became of it.
  const Counters c = r.counters(t.tyyppi);
  EXPECT_EQ(c.received, 1u);
  EXPECT_EQ(c.used, t.tulos == O::kUsed ? 1u : 0u);
  EXPECT_EQ(c.checksum, t.tulos == O::kChecksum ? 1u : 0u);
  EXPECT_EQ(c.malformed, t.tulos == O::kMalformed ? 1u : 0u);
  EXPECT_EQ(r.Total(), c);
}

INSTANTIATE_TEST_SUITE_P(Todelliset, Lause, ::testing::ValuesIn(kTapaukset));

TEST(Lause, LengthUpTo200Read) {
  // Padding in a field a sentence does not read (HDT's unit) keeps the meaning.
  std::string body = "IIHDT,045.0,T,";
  const auto rivi = [&](std::size_t pituus) {
    std::string b = body + std::string(pituus - body.size() - 4, '0');
    return WithChecksum(b);
  };
  Reader r;
  Sentence s;
  EXPECT_EQ(rivi(200).size(), kMaxSentence);
  EXPECT_EQ(r.Read(rivi(200), s), O::kUsed);
  EXPECT_EQ(r.Read(rivi(200) + "\r\n", s), O::kUsed);
  EXPECT_EQ(r.Read(rivi(201), s), O::kMalformed);
  EXPECT_EQ(r.counters(T::kHDT).malformed, 1u);
}

TEST(Lause, TalkerKept) {
  Reader r;
  Sentence s;
  ASSERT_EQ(r.Read("$HEHDT,274.07,T*19", s), O::kUsed);
  EXPECT_EQ(std::string(s.talker.data(), 2), "HE");
}

TEST(Lause, ChecksumWritten) {
  EXPECT_EQ(WithChecksum("HEHDT,274.07,T"), "$HEHDT,274.07,T*19");
  EXPECT_EQ(WithChecksum("AIVDM,1,1,,A,13u?etPv2;0n:dDPwUM1U1Cb069D,0", '!'),
            "!AIVDM,1,1,,A,13u?etPv2;0n:dDPwUM1U1Cb069D,0*24");
}

TEST(Tallenne, LineReadBackAsWritten) {
  const std::string rivi = RecordedLineText(12.25, "$HEHDT,274.07,T*19");
  EXPECT_EQ(rivi, "12.250 $HEHDT,274.07,T*19");
  const auto luettu = ReadRecordedLine(rivi);
  ASSERT_TRUE(luettu);
  EXPECT_EQ(luettu->seconds, 12.25);
  EXPECT_EQ(luettu->sentence, "$HEHDT,274.07,T*19");
  // A plain log's line has no time before it.
  EXPECT_FALSE(ReadRecordedLine("$HEHDT,274.07,T*19"));
  EXPECT_FALSE(ReadRecordedLine(" $HEHDT,274.07,T*19"));
  EXPECT_FALSE(ReadRecordedLine("12,5 $HEHDT,274.07,T*19"));
}

// A position its own status, quality or mode marks not valid is told apart from empty
// fields and from the other sentences' status; it still reads as no data.
TEST(Lause, PositionMarkedInvalid) {
  const struct {
    const char* rivi;
    bool merkitty;
  } tapaukset[] = {
      {"$GPRMC,123519,V,,,,,,,230394,,,N", true},
      {"$GPRMC,123519,V,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W", true},
      {"$GNRMC,083559.00,A,6010.0000,N,02450.0000,E,5.2,45.0,161226,,,E", true},
      {"$GPGGA,123519,,,,,0,00,99.99,,,,,,", true},
      {"$GPGGA,123519,4807.038,N,01131.000,E,6,08,0.9,545.4,M,46.9,M,,", true},
      {"$GPGLL,6010.000,N,02450.000,E,083559.00,V,N", true},
      {"$GPGLL,6010.000,N,02450.000,E,083559.00,A,N", true},
      {"$GNGNS,083559.00,6010.0000,N,02450.0000,E,AA,12,0.8,10.0,20.0,,,V", true},
      {"$GNGNS,083559.00,,,,,NN,00,,,,,,", true},
      // Empty fields only, and statuses of sentences that carry no position.
      {"$GPRMC,,,,,,,,,,,,", false},
      {"$GPGGA,,,,,,,,,,,,,,", false},
      {"$GPGLL,,,,,,,", false},
      {"$GPVTG,,T,,M,,N,,K,N", false},
      {"$INTHS,045.3,V", false},
      {"$VWVBW,5.1,-0.2,V,5.3,0.1,A", false},
      {"$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W", false},
  };
  for (const auto& c : tapaukset) {
    Reader r;
    Sentence s;
    const Outcome o = r.Read(c.rivi, s);
    EXPECT_EQ(s.position_invalid, c.merkitty) << c.rivi;
    if (c.merkitty) {
      EXPECT_EQ(o, Outcome::kNoData) << c.rivi;
      EXPECT_FALSE(s.HasMeasurement()) << c.rivi;
    }
  }
}

// The one definition of the recording's line, at its edges: the time rounded to the
// millisecond, a time the recorder cannot have (below 0, NaN) written as 0 and never as a
// text the replay refuses; on reading, only digits and a point make a time.
TEST(Tallenne, TimeAtItsEdges) {
  const struct {
    double sekunnit;
    const char* kirjoitettu;
  } kirjoitus[] = {
      {0.0005, "0.001 $X\n"},          {86399.9994, "86399.999 $X\n"},
      {-0.0, "0.000 $X\n"},            {-12.5, "0.000 $X\n"},
      {std::nan(""), "0.000 $X\n"},    {1e15, "1000000000000000.000 $X\n"},
      {1.7976931348623157e308, nullptr},
  };
  for (const auto& k : kirjoitus) {
    std::string rivi = "edellinen\n";
    AppendRecordedLine(rivi, k.sekunnit, "$X");
    ASSERT_TRUE(rivi.starts_with("edellinen\n"));
    const std::string_view oma = std::string_view(rivi).substr(10);
    SCOPED_TRACE(std::string(oma));
    if (k.kirjoitettu) {
      EXPECT_EQ(oma, k.kirjoitettu);
    }
    ASSERT_TRUE(oma.ends_with(" $X\n"));
    const auto luettu = ReadRecordedLine(oma.substr(0, oma.size() - 1));
    ASSERT_TRUE(luettu);
    EXPECT_EQ(luettu->sentence, "$X");
    EXPECT_EQ(RecordedLineText(k.sekunnit, "$X") + "\n", oma);
  }
  for (const char* rivi : {"-1.000 $X", "+1.000 $X", "1e3 $X", "inf $X", "nan $X", "0x1p3 $X",
                           "1.000\t$X", "1.000"}) {
    SCOPED_TRACE(rivi);
    EXPECT_FALSE(ReadRecordedLine(rivi));
  }
}

}  // namespace
}  // namespace instrumentit
