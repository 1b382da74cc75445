// The pieces of a transfer that need no server.
#include <gtest/gtest.h>

#include "native/src/sftp/transfer_cancellation.h"
#include "native/src/sftp/transfer_paths.h"
#include "native/src/sftp/transfer_ranges.h"

namespace torvane::native::sftp {
namespace {

TEST(TransferRangesTest, CoverTheFileWithoutGapsOrOverlaps) {
  // Sizes include 1 byte, an exact 4 MiB, 4 MiB + 3 and an uneven large value, each tried with
  // several stream counts.
  for (const uint64_t size : {1ull, 1000ull, 4ull << 20, (4ull << 20) + 3, 123456789ull}) {
    for (const unsigned streams : {1u, 2u, 4u, 7u}) {
      // The third argument, 1 << 20, is the range unit used in every call in these tests.
      const auto ranges = splitIntoRanges(size, streams, 1 << 20);
      ASSERT_FALSE(ranges.empty());
      EXPECT_LE(ranges.size(), streams);
      uint64_t next = 0;
      for (const auto& range : ranges) {
        // Ranges must be contiguous from offset 0 and non-empty, and their lengths must sum to the
        // size. For example, 4 MiB + 3 must end at exactly 4 MiB + 3.
        EXPECT_EQ(range.offset, next);
        EXPECT_GT(range.length, 0u);
        next += range.length;
      }
      EXPECT_EQ(next, size) << size << " in " << streams;
    }
  }
}

TEST(TransferRangesTest, SmallFilesUseOneStream) {
  // A 1000-byte file gives one range. 3 MiB with 4 streams gives only 3 ranges, so ranges here are
  // not made smaller than the 1 MiB unit. A zero-size file gives no ranges at all.
  EXPECT_EQ(splitIntoRanges(1000, 4, 1 << 20), (std::vector<ByteRange>{{0, 1000}}));
  EXPECT_EQ(splitIntoRanges(3 << 20, 4, 1 << 20).size(), 3u);
  EXPECT_TRUE(splitIntoRanges(0, 4, 1 << 20).empty());
}

TEST(TransferPathsTest, JoinsAndSplitsRemotePaths) {
  EXPECT_EQ(joinRemotePath("/home/jane", "a.txt"), "/home/jane/a.txt");
  EXPECT_EQ(joinRemotePath("/home/jane/", "a.txt"), "/home/jane/a.txt");
  EXPECT_EQ(joinRemotePath("/", "etc"), "/etc");
  EXPECT_EQ(remoteDirectoryOf("/home/jane/a.txt"), "/home/jane");
  EXPECT_EQ(remoteDirectoryOf("/a.txt"), "/");
  EXPECT_EQ(remoteNameOf("/home/jane/"), "jane");
}

// The registry lives for the process: every test takes ids no other one used.
uint32_t unusedTransferId() {
  // Static, so ids keep rising across tests within the process and none is reused.
  static uint32_t next = 1'000'000;
  return next++;
}

TEST(TransferCancellationTest, CancelsOnlyTheRunningTransferOfTheId) {
  auto& cancellation = TransferCancellation::shared();
  const uint32_t id = unusedTransferId();
  const uint32_t otherId = unusedTransferId();
  const auto flag = cancellation.begin(id);
  const auto other = cancellation.begin(otherId);

  cancellation.cancel(id);

  // Only the cancelled id's flag is set; the other running transfer's flag stays clear.
  EXPECT_TRUE(flag->load());
  EXPECT_FALSE(other->load());
  cancellation.end(id);
  cancellation.end(otherId);
}

TEST(TransferCancellationTest, ACancelThatOvertookItsTransferStillCounts) {
  auto& cancellation = TransferCancellation::shared();
  const uint32_t id = unusedTransferId();
  // A cancel before begin is held, so the later begin returns a flag that is already set.
  cancellation.cancel(id);

  const auto flag = cancellation.begin(id);

  EXPECT_TRUE(flag->load());
  cancellation.end(id);
}

TEST(TransferCancellationTest, ARetryAfterTheEndIsNotCancelledInAdvance) {
  auto& cancellation = TransferCancellation::shared();
  const uint32_t id = unusedTransferId();
  cancellation.begin(id);
  // After end, a cancel for the same id is not held, so a later begin of that id starts with a
  // clear flag.
  cancellation.end(id);
  cancellation.cancel(id);

  EXPECT_FALSE(cancellation.begin(id)->load());
  cancellation.end(id);
}

}  // namespace
}  // namespace torvane::native::sftp
