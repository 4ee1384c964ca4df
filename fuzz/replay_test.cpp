// Replays the seed inputs and the kept crash inputs of one fuzz target through its
// LLVMFuzzerTestOneInput, once each: a failed property aborts, which fails the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// Turns each regular file in the target's two input directories into one parameterized test, which
// hands the file's bytes to the fuzz entry point linked in. The directory and target name come
// from build macros, so one source serves each target.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> Inputs() {
  std::vector<fs::path> files;
  for (const char* kind : {"corpus", "regressions"}) {
    const fs::path dir = fs::path(RUVELO_FUZZ_DIR) / kind / RUVELO_FUZZ_NAME;
    // A target without one of the two directories is skipped here, since directory_iterator throws
    // on a missing path.
    if (!fs::is_directory(dir)) continue;
    for (const auto& e : fs::directory_iterator(dir)) {
      if (e.is_regular_file()) files.push_back(e.path());
    }
  }
  // Directory order is unspecified; sorting keeps the test order stable.
  std::sort(files.begin(), files.end());
  return files;
}

std::string TestName(const fs::path& p) {
  // The grandparent directory gives the kind: corpus/nmea/a-1 becomes corpus_a_1, as gtest names
  // take only letters, digits and underscores.
  std::string name =
      p.parent_path().parent_path().filename().string() + "_" + p.filename().string();
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

class Replay : public ::testing::TestWithParam<fs::path> {};

TEST_P(Replay, RunsWithEveryPropertyHolding) {
  std::ifstream in(GetParam(), std::ios::binary);
  ASSERT_TRUE(in) << GetParam();
  // An empty file gives size 0, possibly with a null pointer.
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
  EXPECT_EQ(
      LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), 0);
}

// Without this, gtest fails a suite that has no inputs.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(Replay);
INSTANTIATE_TEST_SUITE_P(Inputs, Replay, ::testing::ValuesIn(Inputs()),
                         [](const auto& info) { return TestName(info.param); });

}  // namespace
