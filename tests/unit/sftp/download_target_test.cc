// A download removes only what it made: what another queue item or the user put at its target
// stays when it fails or is cancelled, and two items with one target are never two transfers at
// once: a name already queued is asked about as one already there, and the later item waits.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/src/features/sftp/browser/sftp_browser_notifier.h"
#include "app/src/features/sftp/transfers/transfer_drop.h"
#include "app/src/features/sftp/transfers/transfer_queue_provider.h"
#include "platform/async/fake_clock.h"
#include "platform/state/provider_container.h"
#include "tests/fixtures/main_loop/await_future.h"
#include "tests/fixtures/sftp_fakes/fake_remote_files.h"
#include "tests/fixtures/support/file_text.h"
#include "tests/fixtures/support/temp_dir.h"

namespace torvane::app::features::sftp {
namespace {

using torvane::testing::awaitFuture;
using torvane::testing::FakeRemoteFiles;
using torvane::testing::pumpPending;
using torvane::testing::pumpUntil;

// A queue and a browser share one fake whose transfers are held until the test completes or fails
// them. The constructor fills the remote folder with app1/config.json and app2/config.json. Their
// contents differ, but both land under the same local name.
class DownloadTargetTest : public ::testing::Test {
 public:
  DownloadTargetTest() {
    remote_->holdTransfers(true);
    for (const char* app : {"app1", "app2"}) std::filesystem::create_directory(remoteDir_ / app);
    fixtures::writeFile(remoteDir_ / "app1/config.json", "{\"app\": 1}");
    fixtures::writeFile(remoteDir_ / "app2/config.json", "{\"app\": 2}");
  }

  TransferQueueNotifier& queue() { return container_.notifier(queueProvider_); }
  TransferStatus statusOf(std::size_t index) {
    return container_.read(queueProvider_).items.at(index).status;
  }
  // Waits until the fake has more than index transfers. If the wait times out, it records a
  // failure before at() is reached.
  FakeRemoteFiles::Transfer& transfer(std::size_t index) {
    EXPECT_TRUE(pumpUntil([&] { return remote_->transfers().size() > index; }));
    return *remote_->transfers().at(index);
  }

  // Drops the remote file `app/config.json` onto the local folder, as the dual view does.
  void dropConfigOf(const std::string& app) {
    DropHandling handling;
    handling.remote = remote_;
    // Records each clash count the drop reports and answers overwrite all, so the drop always goes
    // on.
    handling.askConflict = [this](std::size_t clashing) {
      asked_.push_back(clashing);
      return async::Future<std::optional<ConflictChoice>>::ready(ConflictChoice::overwriteAll);
    };
    handling.viewShown = [] {
      return true;
    };
    // Hands the queue's current items to handleDrop, which lets a name already queued count as a
    // clash.
    handling.queued = [this] {
      return queue().state().items;
    };
    handling.enqueue = [this](std::vector<TransferItem> items) {
      queue().enqueue(std::move(items));
    };
    const std::string source = (remoteDir_ / app / "config.json").string();
    // Waits until handleDrop has finished, by which time the item is in the queue.
    awaitFuture(handleDrop(std::move(handling), local_.path().string(), TransferDirection::download,
                           {{source, "config.json", 10}}))
        .value();
  }

  async::FakeClock clock_;
  torvane::state::ProviderContainer container_{clock_};
  std::shared_ptr<FakeRemoteFiles> remote_ = std::make_shared<FakeRemoteFiles>();
  std::shared_ptr<torvane::testing::FakeFilePicker> picker_ =
      std::make_shared<torvane::testing::FakeFilePicker>();
  TransferQueueProvider& queueProvider_ = createTransferQueueProvider(remote_);
  SftpBrowserProvider& browserProvider_ = createSftpBrowserProvider({remote_, picker_});
  std::vector<std::size_t> asked_;
  fixtures::TempDir local_{"torvane-target-local"};
  fixtures::TempDir remoteDir_{"torvane-target-remote"};
};

TEST_F(DownloadTargetTest, TwoDownloadsToOneNameAreAskedAboutAndRunOneAfterTheOther) {
  dropConfigOf("app1");
  // The first item has already reached the fake.
  ASSERT_EQ(remote_->transfers().size(), 1u);
  dropConfigOf("app2");
  // The app1 item still in the queue counts as one clashing name.
  EXPECT_EQ(asked_, (std::vector<std::size_t>{1})) << "the name queued clashes";
  pumpPending();
  // After pending work runs, the second item still has no transfer, since its target is the
  // running one's.
  EXPECT_EQ(remote_->transfers().size(), 1u) << "the second waits while the first writes";

  remote_->complete(transfer(0));
  ASSERT_TRUE(pumpUntil([&] { return statusOf(0) == TransferStatus::done; }));
  // The second item fails while the first one's finished file sits at the shared target.
  remote_->fail(transfer(1), "Connection closed");
  ASSERT_TRUE(pumpUntil([&] { return statusOf(1) == TransferStatus::failed; }));
  EXPECT_EQ(fixtures::readFile(local_ / "config.json"), "{\"app\": 1}")
      << "the first one's file, which says done, stays";
}

// Each case pairs a way to start the app1 download with a way to end it without a file.
struct UserFileCase {
  const char* place;
  // Starts a download of app1/config.json to the local folder; returns how it is seen to end.
  std::function<std::function<bool()>(DownloadTargetTest&)> start;
  // Ends the download without its file.
  std::function<void(DownloadTargetTest&)> end;
};

// Lets gtest print a case by its place name.
void PrintTo(const UserFileCase& c, std::ostream* out) {
  *out << c.place;
}

class UserFileDuringADownload : public DownloadTargetTest,
                                public ::testing::WithParamInterface<UserFileCase> {
 public:
  // Starts the download through the queue. The returned check is true once the queue no longer
  // runs that item's id.
  static std::function<bool()> queued(DownloadTargetTest& test) {
    test.dropConfigOf("app1");
    const uint32_t id = test.queue().state().items.at(0).id;
    return [&test, id] {
      return !test.queue().stillRunning(id);
    };
  }
  // Starts the download through the browser, with the picker answering the local folder. The
  // future sits in a shared_ptr so the copied check keeps it alive and can test whether it is
  // ready.
  static std::function<bool()> browsed(DownloadTargetTest& test) {
    test.picker_->answerDirectory(test.local_.path().string());
    RemoteFileEntry entry;
    entry.name = "config.json";
    entry.path = (test.remoteDir_ / "app1/config.json").string();
    auto downloading = std::make_shared<async::Future<void>>(
        test.container_.notifier(test.browserProvider_).downloadFile(entry));
    return [downloading] {
      return downloading->isReady();
    };
  }
  static void failed(DownloadTargetTest& test) {
    test.remote_->fail(test.transfer(0), "Connection closed");
  }
  // Cancels the queue item, then has the fake end its transfer with a cancel message.
  static void cancelled(DownloadTargetTest& test) {
    test.queue().cancel(test.container_.read(test.queueProvider_).items.at(0).id);
    test.remote_->fail(test.transfer(0), "Transfer cancelled");
  }
};

// The user's file is written after the transfer has started and before it ends. However the
// download ends, the file must be left as written.
TEST_P(UserFileDuringADownload, StaysWhenTheDownloadFails) {
  const std::function<bool()> ended = GetParam().start(*this);
  transfer(0);
  // The user writes their own file at the target while the download runs.
  fixtures::writeFile(local_ / "config.json", "the user's own");
  GetParam().end(*this);
  ASSERT_TRUE(pumpUntil(ended));
  EXPECT_EQ(fixtures::readFile(local_ / "config.json"), "the user's own");
}

INSTANTIATE_TEST_SUITE_P(
    Places, UserFileDuringADownload,
    ::testing::Values(UserFileCase{"queueFails", &UserFileDuringADownload::queued,
                                   &UserFileDuringADownload::failed},
                      UserFileCase{"queueCancelled", &UserFileDuringADownload::queued,
                                   &UserFileDuringADownload::cancelled},
                      UserFileCase{"browserFails", &UserFileDuringADownload::browsed,
                                   &UserFileDuringADownload::failed}),
    [](const ::testing::TestParamInfo<UserFileCase>& info) { return info.param.place; });

}  // namespace
}  // namespace torvane::app::features::sftp
