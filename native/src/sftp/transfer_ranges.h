// How a file is split among the streams of a parallel transfer.
#pragma once

#include <cstdint>
#include <vector>

namespace torvane::native::sftp {

struct ByteRange {
  uint64_t offset = 0;
  uint64_t length = 0;

  bool operator==(const ByteRange&) const = default;
};

// Consecutive ranges covering [0, size): at most `streams` of them, none smaller than
// `minimumLength` unless the file is (then one range). An empty file has no range.
std::vector<ByteRange> splitIntoRanges(uint64_t size, unsigned streams, uint64_t minimumLength);

}  // namespace torvane::native::sftp
