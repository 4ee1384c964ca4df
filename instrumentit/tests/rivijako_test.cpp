// A byte stream split into lines: the same lines whatever the chunks, CR LF or LF, NUL
// bytes kept in their line, a 10 kB line cut to what the reader needs, memory bounded,
// every line counted.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "instrumentit/nmea.h"

namespace instrumentit {
namespace {

using namespace std::string_literals;

const std::string kVirta = "$HEHDT,274.07,T*19\r\n"s + "$IIVHW,,T,,M,6.12,N,11.33,K*60\n" + "\r\n" +
                           "\n" + "$HEHDT,2\0"s + "74.07,T*19\r\n" + std::string(10000, 'x') +
                           "\r\n" + "\xff\xfe\x01\r\r\n" + "$IIHDT,,T*0C\r" + "\n" +
                           "viimeinen ilman rivinvaihtoa";

const std::vector<std::string> kRivit = {
    "$HEHDT,274.07,T*19",
    "$IIVHW,,T,,M,6.12,N,11.33,K*60",
    "$HEHDT,2\0"s + "74.07,T*19",
    std::string(LineSplitter::kKept, 'x'),
    "\xff\xfe\x01\r",
    "$IIHDT,,T*0C",
    "viimeinen ilman rivinvaihtoa",
};

std::vector<std::string> Jaa(std::size_t pala, LineSplitter& j) {
  std::vector<std::string> rivit;
  const auto talteen = [&](std::string_view l) { rivit.emplace_back(l); };
  for (std::size_t i = 0; i < kVirta.size(); i += pala) {
    j.Feed(std::string_view(kVirta).substr(i, pala), talteen);
    EXPECT_LE(j.pending(), LineSplitter::kKept);
  }
  j.Finish(talteen);
  return rivit;
}

class Paloina : public ::testing::TestWithParam<std::size_t> {};

TEST_P(Paloina, SameLinesWhateverTheChunks) {
  LineSplitter j;
  EXPECT_EQ(Jaa(GetParam(), j), kRivit);
  EXPECT_EQ(j.lines(), kRivit.size());
  EXPECT_EQ(j.empty(), 2u);
  EXPECT_EQ(j.cut(), 1u);
  EXPECT_EQ(j.pending(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Koot, Paloina, ::testing::Values(1, 2, 3, 7, 64, 201, 202, 4096, 1 << 20));

// Random bytes at full speed through the splitter and the reader: every line is read and
// counted once, nothing is kept beyond the bound.
TEST(Rivijako, GarbageEveryLineCounted) {
  std::mt19937 g(31);
  LineSplitter j;
  Reader r;
  Sentence s;
  std::uint64_t luettu = 0;
  std::string pala;
  for (int k = 0; k < 2000; ++k) {
    pala.resize(g() % 3000);
    for (char& c : pala) {
      const unsigned v = g() % 300;
      c = v < 256 ? static_cast<char>(v) : "\n$*,\r"[v % 5];
    }
    j.Feed(pala, [&](std::string_view l) {
      r.Read(l, s);
      ++luettu;
    });
    ASSERT_LE(j.pending(), LineSplitter::kKept);
  }
  j.Finish([&](std::string_view l) {
    r.Read(l, s);
    ++luettu;
  });
  EXPECT_EQ(luettu, j.lines());
  const Counters c = r.Total();
  EXPECT_EQ(c.received, luettu);
  EXPECT_LE(c.used + c.checksum + c.malformed, c.received);
}

}  // namespace
}  // namespace instrumentit
