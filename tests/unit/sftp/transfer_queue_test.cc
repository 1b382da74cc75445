// The transfer queue: transfers started in list order, one at a time or several small ones at
// once, cancel and retry, and the end of a run written only while the item still runs it.
#include "app/src/features/sftp/transfers/transfer_queue_provider.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <memory>

#include "platform/async/fake_clock.h"
#include "platform/state/provider_container.h"
#include "tests/fixtures/main_loop/await_future.h"
#include "tests/fixtures/sftp_fakes/fake_remote_files.h"
#include "tests/fixtures/support/file_text.h"
#include "tests/fixtures/support/temp_dir.h"

namespace torvane::app::features::sftp {
namespace {

using torvane::testing::FakeRemoteFiles;
using torvane::testing::pumpPending;
using torvane::testing::pumpUntil;

// The fake remote holds every transfer until the test completes, fails or reports progress on it.
// The fixture writes local files a, b and c, each containing "data of <name>".
class TransferQueueTest : public ::testing::Test {
 protected:
  TransferQueueTest() {
    // Holding transfers lets each test step the queue by hand, one run end at a time.
    remote_->holdTransfers(true);
    for (const char* name : {"a", "b", "c"})
      fixtures::writeFile(local_ / name, "data of " + std::string(name));
  }

  // queue() gives the notifier for operations. items() reads a fresh snapshot on each call, so an
  // index means list position at that moment.
  TransferQueueNotifier& queue() { return container_.notifier(*provider_); }
  std::vector<TransferItem> items() { return container_.read(*provider_).items; }
  TransferStatus statusOf(uint32_t id) {
    for (const TransferItem& item : items()) {
      if (item.id == id) return item.status;
    }
    // For an unknown id the test fails, but queued is returned so the caller can carry on.
    ADD_FAILURE() << "no item " << id;
    return TransferStatus::queued;
  }

  // The item's remote counterpart lies in remoteDir_ under the same name. Status, transferred and
  // error keep their defaults.
  TransferItem upload(uint32_t id, const std::string& name, int64_t size = 10) {
    TransferItem item;
    item.id = id;
    item.localPath = (local_ / name).string();
    item.remotePath = (remoteDir_ / name).string();
    item.size = size;
    return item;
  }

  // Pumps until the fake has seen index + 1 transfers, then returns the one at index. The fake
  // lists transfers in start order, so index counts starts, not item ids: a retried item appears
  // again at a later index.
  FakeRemoteFiles::Transfer& running(std::size_t index) {
    EXPECT_TRUE(pumpUntil([&] { return remote_->transfers().size() > index; }));
    return *remote_->transfers().at(index);
  }

  async::FakeClock clock_;
  torvane::state::ProviderContainer container_{clock_};
  std::shared_ptr<FakeRemoteFiles> remote_ = std::make_shared<FakeRemoteFiles>();
  // One at a time, so that each test follows its transfers in turn; the queue's own number of
  // transfers at once has tests of its own below.
  TransferQueueProvider* provider_ = &createTransferQueueProvider(remote_, 1);
  fixtures::TempDir local_{"torvane-queue-local"};
  fixtures::TempDir remoteDir_{"torvane-queue-remote"};
};

TEST_F(TransferQueueTest, RunsOneAfterAnotherInListOrder) {
  // The first item turns active inside enqueue itself. The fake sees its transfer only after
  // pending tasks run.
  queue().enqueue({upload(7, "a"), upload(8, "b"), upload(9, "c")});
  EXPECT_EQ(statusOf(7), TransferStatus::active);
  EXPECT_EQ(statusOf(8), TransferStatus::queued);
  pumpPending();
  ASSERT_EQ(remote_->transfers().size(), 1u) << "the second waits for the first";
  EXPECT_EQ(remote_->transfers()[0]->id, 7u);
  EXPECT_FALSE(remote_->transfers()[0]->concurrency) << "the queue leaves streams to the core";

  remote_->progress(running(0), 4, 10);
  // Progress of 4 out of 10 reaches the item as transferred == 4.
  ASSERT_TRUE(pumpUntil([&] { return items()[0].transferred == 4; }));
  remote_->complete(running(0));
  ASSERT_TRUE(pumpUntil([&] { return statusOf(8) == TransferStatus::active; }));
  EXPECT_EQ(statusOf(7), TransferStatus::done);
  // Done sets transferred to the full size even though the last progress reported was 4.
  EXPECT_EQ(items()[0].transferred, 10) << "done counts the whole size";
  remote_->complete(running(1));
  remote_->fail(running(2), "Permission denied");
  ASSERT_TRUE(pumpUntil([&] { return statusOf(9) == TransferStatus::failed; }));
  EXPECT_EQ(statusOf(8), TransferStatus::done);
  // A native failure's message is recorded wrapped as NativeError(...).
  EXPECT_EQ(items()[2].error, "NativeError(Permission denied)");
  // Completing a held transfer in the fake actually writes the remote file.
  EXPECT_EQ(fixtures::readFile(remoteDir_ / "a"), "data of a");
}

TEST_F(TransferQueueTest, ACancelledQueuedItemIsPassedOverUntilRetried) {
  queue().enqueue({upload(1, "a"), upload(2, "b"), upload(3, "c")});
  // A queued item cancelled before its turn is skipped by the pump, so running(1) below is item
  // 3's transfer.
  queue().cancel(2);
  EXPECT_EQ(statusOf(2), TransferStatus::cancelled);
  remote_->complete(running(0));
  ASSERT_TRUE(pumpUntil([&] { return statusOf(3) == TransferStatus::active; }));
  remote_->complete(running(1));
  ASSERT_TRUE(pumpUntil([&] { return statusOf(3) == TransferStatus::done; }));
  EXPECT_EQ(remote_->transfers().size(), 2u) << "the cancelled item never started";

  // retry puts the item back to queued, and the pump starts it as the fake's third transfer.
  queue().retry(2);
  ASSERT_TRUE(pumpUntil([&] { return statusOf(2) == TransferStatus::active; }));
  remote_->complete(running(2));
  EXPECT_TRUE(pumpUntil([&] { return statusOf(2) == TransferStatus::done; }));
}

struct CancelCase {
  const char* what;
  bool streamFails;
};

TEST_F(TransferQueueTest, ACancelledRunningItemIsNeverDone) {
  for (const CancelCase c : {CancelCase{"the stream then fails", true},
                             CancelCase{"the stream then ends normally", false}}) {
    SCOPED_TRACE(c.what);
    const std::size_t before = remote_->transfers().size();
    // Each pass appends one transfer, so before grows by one and the ids 100 and 101 stay
    // distinct.
    const auto id = static_cast<uint32_t>(100 + before);
    queue().enqueue({upload(id, "a")});
    FakeRemoteFiles::Transfer& transfer = running(before);
    queue().cancel(id);
    EXPECT_EQ(statusOf(id), TransferStatus::cancelled);
    // Cancelling a running item records its id in the fake's cancelled list as well as marking it
    // cancelled.
    EXPECT_EQ(remote_->cancelled().back(), id) << "the native core is asked to stop it";
    if (c.streamFails) {
      remote_->fail(transfer, "Transfer cancelled");
    } else {
      remote_->complete(transfer);
    }
    pumpPending();
    // Extra pumps give any late write of the run's end a chance to happen before the status is
    // checked again.
    for (int i = 0; i < 5; ++i) pumpPending();
    EXPECT_EQ(statusOf(id), TransferStatus::cancelled);
    // Each pass appends one item, so back() is this pass's item.
    EXPECT_FALSE(items().back().error) << "a cancelled run's failure is not recorded";
  }
}

// Cancel then retry before the old run ends leaves the item queued. The old run's "Transfer
// cancelled" failure must not land on it, and it may start again only once that run has ended.
TEST_F(TransferQueueTest, ARetryDuringTheCancelWindowIsNotOverwritten) {
  queue().enqueue({upload(5, "a")});
  FakeRemoteFiles::Transfer& first = running(0);
  queue().cancel(5);
  queue().retry(5);
  EXPECT_EQ(statusOf(5), TransferStatus::queued);
  remote_->fail(first, "Transfer cancelled");
  // The old run ends without writing; the pump then starts the item again.
  ASSERT_TRUE(pumpUntil([&] { return remote_->transfers().size() == 2; }));
  EXPECT_EQ(statusOf(5), TransferStatus::active);
  EXPECT_FALSE(items()[0].error);
  remote_->complete(running(1));
  EXPECT_TRUE(pumpUntil([&] { return statusOf(5) == TransferStatus::done; }));
}

TEST_F(TransferQueueTest, UnknownIdsAndFinishedItems) {
  // Cancelling an unknown id throws StateError, while retrying an unknown id does nothing.
  EXPECT_THROW(queue().cancel(404), async::StateError);
  queue().retry(404);
  EXPECT_TRUE(items().empty());

  // Item c has size 0, to check what done records for an empty file.
  queue().enqueue({upload(1, "a"), upload(2, "b"), upload(3, "c", 0)});
  remote_->complete(running(0));
  ASSERT_TRUE(pumpUntil([&] { return statusOf(2) == TransferStatus::active; }));
  queue().cancel(2);
  queue().cancel(1);
  EXPECT_EQ(statusOf(1), TransferStatus::done) << "cancel changes nothing once it is done";
  // This failure ends item 2's cancelled run, so nothing is written and item 2 stays cancelled.
  // The pump then moves on to item 3.
  remote_->fail(running(1), "cancelled");
  ASSERT_TRUE(pumpUntil([&] { return statusOf(3) == TransferStatus::active; }));
  remote_->fail(running(2), "Connection lost");
  ASSERT_TRUE(pumpUntil([&] { return statusOf(3) == TransferStatus::failed; }));

  // Retrying a failed item re-queues it, and it becomes the fake's fourth transfer.
  queue().retry(3);
  remote_->complete(running(3));
  ASSERT_TRUE(pumpUntil([&] { return statusOf(3) == TransferStatus::done; }));
  EXPECT_EQ(items()[2].transferred, 0) << "an empty file is done with nothing transferred";
  EXPECT_EQ(items()[2].error, "NativeError(Connection lost)") << "the old error stays";

  // Only done items go: 1 and 3 are done, and cancelled item 2 remains.
  queue().clearCompleted();
  ASSERT_EQ(items().size(), 1u);
  EXPECT_EQ(items()[0].id, 2u);
}

// Item 1 failed and item 3 was cancelled before it ran. Both survive clearCompleted and keep their
// order.
TEST_F(TransferQueueTest, ClearCompletedKeepsFailedAndCancelledInOrder) {
  queue().enqueue({upload(1, "a"), upload(2, "b"), upload(3, "c")});
  queue().cancel(3);
  remote_->fail(running(0), "boom");
  ASSERT_TRUE(pumpUntil([&] { return statusOf(2) == TransferStatus::active; }));
  remote_->complete(running(1));
  ASSERT_TRUE(pumpUntil([&] { return statusOf(2) == TransferStatus::done; }));
  queue().clearCompleted();
  std::vector<uint32_t> left;
  for (const TransferItem& item : items()) left.push_back(item.id);
  EXPECT_EQ(left, (std::vector<uint32_t>{1, 3}));
}

TEST_F(TransferQueueTest, HugeProgressCountsSaturate) {
  queue().enqueue({upload(1, "a", std::numeric_limits<int64_t>::max())});
  // The fake reports the largest unsigned count. The queue clamps it at the largest int64_t
  // instead of letting the conversion wrap to a negative number.
  remote_->progress(running(0), std::numeric_limits<uint64_t>::max(), 1);
  EXPECT_TRUE(
      pumpUntil([&] { return items()[0].transferred == std::numeric_limits<int64_t>::max(); }));
}

TEST_F(TransferQueueTest, TheQueueGoesOnWhenNobodyWatchesIt) {
  {
    // The subscription closes at the end of this block, before either transfer ends. The queue
    // still runs both to the end.
    torvane::state::Subscription watching =
        container_.watch(*provider_, [](const TransferQueueState&) {});
    queue().enqueue({upload(1, "a"), upload(2, "b")});
  }
  remote_->complete(running(0));
  remote_->complete(running(1));
  EXPECT_TRUE(pumpUntil([&] { return statusOf(2) == TransferStatus::done; }));
  EXPECT_EQ(fixtures::readFile(remoteDir_ / "b"), "data of b");
}

// A queue made to run several small files at once.
constexpr std::size_t kSeveral = 4;

class SeveralAtOnceTest : public TransferQueueTest {
 protected:
  // provider_ now points to a provider that allows kSeveral transfers at once; the tests below use
  // only this one.
  SeveralAtOnceTest() { provider_ = &createTransferQueueProvider(remote_, kSeveral); }

  // Pumps first so that starts already scheduled are seen. Ids come back in start order, with a
  // retried item listed again at each run.
  std::vector<uint32_t> started() {
    pumpPending();
    std::vector<uint32_t> ids;
    for (const auto& transfer : remote_->transfers()) ids.push_back(transfer->id);
    return ids;
  }
  std::vector<TransferItem> smallFiles(uint32_t firstId, std::size_t count) {
    std::vector<TransferItem> files;
    for (std::size_t i = 0; i < count; ++i) {
      const uint32_t id = firstId + static_cast<uint32_t>(i);
      // Local names cycle a, b, c: i = 0 gives "a" and i = 3 gives "a" again. The remote path is
      // then made distinct per id.
      TransferItem item = upload(id, "abc"[i % 3] + std::string());
      // A target of its own: two items with one target never run at once.
      item.remotePath += "-" + std::to_string(id);
      files.push_back(std::move(item));
    }
    return files;
  }
};

TEST_F(SeveralAtOnceTest, SmallFilesStartInListOrderAsOthersEnd) {
  // Six items with a limit of 4: items 1 to 4 start, while 5 and 6 wait.
  queue().enqueue(smallFiles(1, kSeveral + 2));
  EXPECT_EQ(started(), (std::vector<uint32_t>{1, 2, 3, 4}));
  EXPECT_EQ(statusOf(4), TransferStatus::active);
  EXPECT_EQ(statusOf(5), TransferStatus::queued);

  // Whichever ends first makes room for the earliest one waiting, but its end shows only after
  // those before it.
  remote_->complete(running(2));
  ASSERT_TRUE(pumpUntil([&] { return started().size() == kSeveral + 1; }));
  EXPECT_EQ(started(), (std::vector<uint32_t>{1, 2, 3, 4, 5}));
  EXPECT_EQ(statusOf(3), TransferStatus::active) << "1 and 2 still run";
  EXPECT_EQ(items()[2].transferred, 10) << "all of it has gone";
  // Item 1 fails, so 6 starts. Item 1 shows failed at once because nothing is before it, but 3
  // still waits behind 2.
  remote_->fail(running(0), "Connection lost");
  ASSERT_TRUE(pumpUntil([&] { return statusOf(6) == TransferStatus::active; }));
  EXPECT_EQ(statusOf(1), TransferStatus::failed);
  EXPECT_EQ(statusOf(3), TransferStatus::active) << "2 still runs";

  remote_->complete(running(1));
  ASSERT_TRUE(pumpUntil([&] { return statusOf(3) == TransferStatus::done; }));
  EXPECT_EQ(statusOf(2), TransferStatus::done);
  // By start order, indices 3, 4 and 5 are items 4, 5 and 6.
  for (std::size_t i : {3, 4, 5}) remote_->complete(running(i));
  ASSERT_TRUE(pumpUntil([&] { return statusOf(6) == TransferStatus::done; }));
  EXPECT_EQ(started().size(), kSeveral + 2) << "each item ran once";
  for (uint32_t id : {2, 3, 4, 5}) EXPECT_EQ(statusOf(id), TransferStatus::done) << id;
}

TEST_F(SeveralAtOnceTest, EndsShowInListOrderWhateverOrderTheRunsEndIn) {
  queue().enqueue(smallFiles(1, kSeveral));
  std::vector<std::vector<TransferStatus>> seen;
  // The watcher records every status list published after this point.
  const auto subscription = container_.watch(*provider_, [&](const TransferQueueState& next) {
    std::vector<TransferStatus> statuses;
    for (const TransferItem& item : next.items) statuses.push_back(item.status);
    seen.push_back(statuses);
  });
  // By start index these are items 4, 2 and 3. All stay active while item 1, ahead of them, still
  // runs.
  for (std::size_t i : {3, 1, 2}) remote_->complete(running(i));
  pumpPending();
  for (uint32_t id : {2, 3, 4}) EXPECT_EQ(statusOf(id), TransferStatus::active) << id;
  remote_->fail(running(0), "Permission denied");
  ASSERT_TRUE(pumpUntil([&] { return statusOf(4) == TransferStatus::done; }));
  // Each status list seen: the ended items are a run from the front.
  for (const auto& statuses : seen) {
    // From the first active item onward, no status may be done or failed.
    const auto firstActive = std::find(statuses.begin(), statuses.end(), TransferStatus::active);
    EXPECT_TRUE(std::none_of(firstActive, statuses.end(), [](TransferStatus status) {
      return status == TransferStatus::done || status == TransferStatus::failed;
    }));
  }
  EXPECT_EQ(statusOf(1), TransferStatus::failed);
}

TEST_F(SeveralAtOnceTest, CancellingARunThatHasEndedLeavesItsEndToShow) {
  queue().enqueue(smallFiles(1, 2));
  FakeRemoteFiles::Transfer& second = running(1);
  // Item 2's run ends first, but its end waits behind item 1, so the item still shows active.
  remote_->complete(second);
  pumpPending();
  ASSERT_EQ(statusOf(2), TransferStatus::active);
  // The run has already ended, so the core is not asked to stop it and the item's end still shows
  // once item 1 has ended.
  queue().cancel(2);
  EXPECT_TRUE(remote_->cancelled().empty()) << "its file is already in place";
  remote_->complete(running(0));
  ASSERT_TRUE(pumpUntil([&] { return statusOf(2) == TransferStatus::done; }));
  EXPECT_EQ(statusOf(1), TransferStatus::done);
}

TEST_F(SeveralAtOnceTest, ALargeFileRunsAloneAndNothingOvertakesIt) {
  // Item 2's size is kFileRunAloneSize, which makes it run alone. It waits until 1 ends, and 3 may
  // not overtake it despite the limit of 4.
  queue().enqueue({upload(1, "a"), upload(2, "b", kFileRunAloneSize), upload(3, "c")});
  EXPECT_EQ(started(), (std::vector<uint32_t>{1})) << "the large file waits for the small one";
  EXPECT_EQ(statusOf(3), TransferStatus::queued);

  remote_->complete(running(0));
  ASSERT_TRUE(pumpUntil([&] { return statusOf(2) == TransferStatus::active; }));
  EXPECT_EQ(started(), (std::vector<uint32_t>{1, 2}));
  // Even new small items stay queued while the large file runs.
  queue().enqueue(smallFiles(4, 2));
  EXPECT_EQ(started(), (std::vector<uint32_t>{1, 2})) << "nothing runs beside the large file";

  remote_->complete(running(1));
  // Once the large file ends, 3, 4 and 5 start together.
  ASSERT_TRUE(pumpUntil([&] { return started().size() == 5; }));
  EXPECT_EQ(started(), (std::vector<uint32_t>{1, 2, 3, 4, 5}));
}

TEST_F(SeveralAtOnceTest, AnItemRetriedInItsCancelWindowStartsOnlyOnceItsOldRunEnded) {
  queue().enqueue(smallFiles(1, 2));
  FakeRemoteFiles::Transfer& first = running(0);
  // Cancel and retry while item 1's first run is still live in the core. The item is re-queued but
  // not started a second time under the same id.
  queue().cancel(1);
  queue().retry(1);
  EXPECT_EQ(started(), (std::vector<uint32_t>{1, 2})) << "the native core knows a run by its id";
  EXPECT_EQ(statusOf(1), TransferStatus::queued);

  remote_->fail(first, "Transfer cancelled");
  // The old run's cancelled failure is discarded, and item 1 then starts as the third transfer.
  ASSERT_TRUE(pumpUntil([&] { return started().size() == 3; }));
  EXPECT_EQ(started().back(), 1u);
  EXPECT_EQ(statusOf(1), TransferStatus::active);
  EXPECT_FALSE(items()[0].error);
  // running(2) is item 1's new run and running(1) is item 2; they end in that order.
  remote_->complete(running(2));
  remote_->complete(running(1));
  EXPECT_TRUE(pumpUntil(
      [&] { return statusOf(1) == TransferStatus::done && statusOf(2) == TransferStatus::done; }));
}

}  // namespace
}  // namespace torvane::app::features::sftp
