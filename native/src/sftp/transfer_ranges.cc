/*
 * Splits a file into near-equal consecutive ranges, one per stream, with fewer ranges when the
 * file holds fewer than streams × minimumLength bytes.
 */
#include "native/src/sftp/transfer_ranges.h"

#include <algorithm>

namespace torvane::native::sftp {

std::vector<ByteRange> splitIntoRanges(uint64_t size, unsigned streams, uint64_t minimumLength) {
  std::vector<ByteRange> ranges;
  if (size == 0) return ranges;
  const uint64_t bySize = minimumLength == 0 ? size : std::max<uint64_t>(1, size / minimumLength);
  const uint64_t count = std::clamp<uint64_t>(bySize, 1, std::max(1u, streams));
  const uint64_t base = size / count;
  const uint64_t extra = size % count;
  uint64_t offset = 0;
  for (uint64_t i = 0; i < count; ++i) {
    // The first size % count ranges get one byte more: 10 bytes over 3 ranges gives 4, 3, 3.
    const uint64_t length = base + (i < extra ? 1 : 0);
    ranges.push_back({offset, length});
    offset += length;
  }
  return ranges;
}

}  // namespace torvane::native::sftp
