// Reads the big-endian fields of an SFTP answer, refusing to go past its end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "native/src/core/native_errors.h"

namespace torvane::native::sftp {

// Reads four bytes as a big-endian number: 00 00 01 02 gives 258.
inline uint32_t bigEndianU32(const char* data) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(data);
  return (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) | (uint32_t{bytes[2]} << 8) |
         bytes[3];
}

class AnswerReader {
 public:
  explicit AnswerReader(std::string_view data) : data_(data) {}
  uint8_t u8() { return static_cast<uint8_t>(*take(1)); }
  uint32_t u32() { return bigEndianU32(take(4)); }
  uint64_t u64() {
    const uint64_t high = u32();
    return (high << 32) | u32();
  }
  // A length-prefixed string; the view points into the data, so it lives only as long as that
  // buffer.
  std::string_view string() {
    const uint32_t length = u32();
    return {take(length), length};
  }
  bool atEnd() const { return at_ == data_.size(); }

 private:
  const char* take(size_t count) {
    // Compares against what is left instead of adding to `at_`, so a length near 2^32 cannot
    // overflow past the check; `at_` never exceeds the size.
    if (data_.size() - at_ < count) {
      throw core::NativeErrorException("The SFTP server sent a malformed answer");
    }
    const char* here = data_.data() + at_;
    at_ += count;
    return here;
  }
  std::string_view data_;
  size_t at_ = 0;
};

}  // namespace torvane::native::sftp
