// Shared by the fuzz targets: reading the fuzzer's bytes, and failing a property. A
// failed property prints what failed and aborts, which libFuzzer reports as a crash and
// the replay test as a failure.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace fuzzing {

inline void Require(bool ok, const std::string& what) {
  if (ok) return;
  std::fprintf(stderr, "fuzz property failed: %s\n", what.c_str());
  std::fflush(stderr);
  std::abort();
}

// The input taken front to back; once it is used up every read gives 0.
class Bytes {
 public:
  Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  bool empty() const { return at_ >= size_; }
  std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }

  // A text of at most max bytes: a length byte, then that many bytes.
  std::string text(std::size_t max) {
    const std::size_t n = byte() % (max + 1);
    std::string s;
    while (s.size() < n && !empty()) s.push_back(static_cast<char>(byte()));
    return s;
  }

  // Everything left.
  std::string rest() {
    std::string s(reinterpret_cast<const char*>(data_ + at_), size_ - at_);
    at_ = size_;
    return s;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

}  // namespace fuzzing
