#include "lahteet/instrumenttitallenne.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lahteet {
namespace {

using namespace std::literals;

// A line is written with its time to the millisecond and read back as it was received,
// whatever bytes it holds.
TEST(Instrumenttitallenne, LineReadsBackAsReceived) {
  const struct {
    double aika;
    std::string rivi;
    const char* kirjoitettu;  // nullptr: not checked as text
  } tapaukset[] = {
      {12.3456, "$IIHDT,123.4,T*2F", "12.346 $IIHDT,123.4,T*2F\n"},
      {0, "", "0.000 \n"},
      {86399.9994, "$GPZDA,235959.99,16,12,2026,,*4B",
       "86399.999 $GPZDA,235959.99,16,12,2026,,*4B\n"},
      {3.0, "väli  ja\ttabulaattori ", "3.000 väli  ja\ttabulaattori \n"},
      {5.5, "\0\x01\xff\r$X"s, nullptr},
      {1e6, std::string(10000, 'Z'), nullptr},
  };
  for (const auto& t : tapaukset) {
    SCOPED_TRACE(t.kirjoitettu ? t.kirjoitettu : "bytes");
    std::string tiedosto;
    LisaaTallenneRivi(tiedosto, t.aika, t.rivi);
    if (t.kirjoitettu) {
      EXPECT_EQ(tiedosto, t.kirjoitettu);
    }
    ASSERT_EQ(tiedosto.back(), '\n');
    const auto luettu = LueTallenneRivi(std::string_view(tiedosto).substr(0, tiedosto.size() - 1));
    ASSERT_TRUE(luettu);
    EXPECT_NEAR(luettu->aika, t.aika, 0.0005);
    EXPECT_EQ(luettu->rivi, t.rivi);
  }
}

TEST(Instrumenttitallenne, LineWithoutTimeIsNotRead) {
  for (const std::string_view rivi : {""sv, "$IIHDT,123.4,T*2F"sv, " 12.0 $X"sv, "12,5 $X"sv,
                                      "nan $X"sv, "inf $X"sv, "12.0x $X"sv, "12.0"sv}) {
    SCOPED_TRACE(rivi);
    EXPECT_FALSE(LueTallenneRivi(rivi));
  }
}

// Received bytes are split into lines at LF whatever the chunks, without CR and LF; the bytes
// after the last LF wait; a run without any line end is taken in pieces of kPisinRivi.
TEST(Instrumenttitallenne, SplitterFindsLinesAcrossChunks) {
  const struct {
    const char* mika;
    std::vector<std::string> kimput;
    std::vector<std::string> rivit;
    std::string kesken;
  } tapaukset[] = {
      {"one chunk", {"$A*00\r\n$B*00\r\n"}, {"$A*00", "$B*00"}, ""},
      {"CR and LF in different chunks", {"$A*00\r", "\n$B", "*00\n$C"}, {"$A*00", "$B*00"}, "$C"},
      {"LF alone, empty lines", {"\n\r\n$A\n"}, {"", "", "$A"}, ""},
      {"NUL bytes", {"a\0b\n\0"s}, {"a\0b"s}, "\0"s},
      {"a long line",
       {std::string(10000, 'Z'), std::string(10000, 'Z') + "\n"},
       {std::string(20000, 'Z')},
       ""},
      {"no line end at all",
       {std::string(kPisinRivi + 5, 'x')},
       {std::string(kPisinRivi, 'x')},
       "xxxxx"},
  };
  for (const auto& t : tapaukset) {
    SCOPED_TRACE(t.mika);
    Rivittaja rivittaja;
    std::vector<std::string> rivit;
    for (const auto& k : t.kimput) {
      rivittaja.Lisaa(k, [&](std::string_view r) { rivit.emplace_back(r); });
    }
    EXPECT_EQ(rivit, t.rivit);
    EXPECT_EQ(rivittaja.kesken(), t.kesken);
  }
}

}  // namespace
}  // namespace lahteet
