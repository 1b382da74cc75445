// A drop between the panes: the names already at the destination, the user's answer to clashes,
// the folders made and the items queued; nothing outside the destination.
#include "app/src/features/sftp/transfers/transfer_drop.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "app/src/bridge/api/bridge_generated.h"
#include "tests/fixtures/main_loop/await_future.h"
#include "tests/fixtures/sftp_fakes/fake_remote_files.h"
#include "tests/fixtures/support/file_text.h"
#include "tests/fixtures/support/temp_dir.h"

namespace torvane::app::features::sftp {
namespace {

namespace fs = std::filesystem;
using torvane::testing::awaitFuture;
using torvane::testing::FakeRemoteFiles;

// Each test supplies the drop's callbacks. The conflict question records the clash count and
// answers answer_ at once, the view check returns shown_, and enqueued items gather in enqueued_.
class TransferDropTest : public ::testing::Test {
 protected:
  DropHandling handling() {
    DropHandling made;
    made.remote = remote_;
    made.askConflict = [this](std::size_t clashing) {
      asked_.push_back(clashing);
      return async::Future<std::optional<ConflictChoice>>::ready(answer_);
    };
    made.viewShown = [this] {
      return shown_;
    };
    // queued hands back every item enqueued so far through these callbacks.
    made.queued = [this] {
      return enqueued_;
    };
    made.enqueue = [this](std::vector<TransferItem> items) {
      enqueued_.insert(enqueued_.end(), items.begin(), items.end());
    };
    return made;
  }

  void drop(const fs::path& destination, TransferDirection direction,
            std::vector<SourceFile> sources) {
    awaitFuture(handleDrop(handling(), destination.string(), direction, std::move(sources)))
        .value();
  }

  // Twenty files of a remote folder "logs", in two subfolders.
  std::vector<SourceFile> logs() {
    // Ten files under logs/app and ten under logs/sys, each sized by its index, with sources under
    // /var.
    std::vector<SourceFile> files;
    for (int i = 0; i < 20; ++i) {
      const std::string relative = (i < 10 ? "logs/app/" : "logs/sys/") + std::to_string(i);
      files.push_back({"/var/" + relative, relative, i});
    }
    return files;
  }

  std::shared_ptr<FakeRemoteFiles> remote_ = std::make_shared<FakeRemoteFiles>();
  std::optional<ConflictChoice> answer_ = ConflictChoice::overwriteAll;
  bool shown_ = true;
  std::vector<std::size_t> asked_;
  std::vector<TransferItem> enqueued_;
  fixtures::TempDir local_{"torvane-drop-local"};
  fixtures::TempDir remoteDir_{"torvane-drop-remote"};
};

TEST_F(TransferDropTest, AClashingFolderCountsOnceAndSkipStillMakesItsFolders) {
  fs::create_directory(local_ / "logs");
  // All twenty files share the top name logs, so the question reports one clash. Skipping queues
  // nothing, but app and sys are still created.
  answer_ = ConflictChoice::skipExisting;
  drop(local_.path(), TransferDirection::download, logs());
  EXPECT_EQ(asked_, (std::vector<std::size_t>{1}));
  EXPECT_TRUE(enqueued_.empty());
  EXPECT_TRUE(fs::is_directory(local_ / "logs/app"));
  EXPECT_TRUE(fs::is_directory(local_ / "logs/sys"));

  answer_ = ConflictChoice::overwriteAll;
  drop(local_.path(), TransferDirection::download, logs());
  ASSERT_EQ(enqueued_.size(), 20u);
  // The local path is the destination joined with the relative path, and the remote path is the
  // source path.
  EXPECT_EQ(enqueued_[0].localPath, (local_ / "logs/app/0").string());
  EXPECT_EQ(enqueued_[0].remotePath, "/var/logs/app/0");
  EXPECT_EQ(enqueued_[0].direction, TransferDirection::download);
  // With 20 items the last id is the first plus 19.
  EXPECT_EQ(enqueued_[19].id, enqueued_[0].id + 19) << "one drop's ids are consecutive";
}

TEST_F(TransferDropTest, RemoteClashesAreCountedByTopName) {
  // a and b exist at the remote destination and c does not, so two clashes are reported.
  fixtures::writeFile(remoteDir_ / "a", "");
  fixtures::writeFile(remoteDir_ / "b", "");
  answer_ = std::nullopt;  // the dialog was dismissed
  drop(remoteDir_.path(), TransferDirection::upload,
       {{"/l/a", "a", 1}, {"/l/b", "b", 1}, {"/l/c", "c", 1}});
  EXPECT_EQ(asked_, (std::vector<std::size_t>{2}));
  EXPECT_TRUE(enqueued_.empty()) << "dismissing is cancelling";
  EXPECT_EQ(remote_->callsOf("makeDir"), 0u);
}

TEST_F(TransferDropTest, AMissingLocalDestinationIsMadeWithoutAsking) {
  // A folder that does not exist yet can hold no clash, so nothing is asked. The destination and
  // the logs subfolders are created.
  drop(local_ / "new/place", TransferDirection::download, logs());
  EXPECT_TRUE(asked_.empty());
  EXPECT_TRUE(fs::is_directory(local_ / "new/place/logs/sys"));
  EXPECT_EQ(enqueued_.size(), 20u);
}

TEST_F(TransferDropTest, RemoteFoldersThatCannotBeMadeArePassedOver) {
  remote_->failOn("makeDir", (remoteDir_ / "d").string(), "Permission denied");
  // makeDir on d fails, yet d/x is still requested, giving two calls, and both files are queued
  // anyway.
  drop(remoteDir_.path(), TransferDirection::upload, {{"/l/d/x/f", "d/x/f", 1}, {"/l/g", "g", 1}});
  EXPECT_EQ(remote_->callsOf("makeDir"), 2u) << "d fails, d/x is still asked for";
  EXPECT_EQ(enqueued_.size(), 2u);
  EXPECT_EQ(enqueued_[0].remotePath, (remoteDir_ / "d/x/f").string());
}

TEST_F(TransferDropTest, APathLeadingOutsideTheDestinationIsRefusedBeforeAnythingIsMade) {
  // Each bad path follows a good one, yet nothing is made or queued and no remote call happens, so
  // every path is checked before any step. An empty relative path also counts as bad.
  for (const std::string relative : {"../escape", "d/../../escape", "/etc/passwd", "d//x", ""}) {
    SCOPED_TRACE(relative);
    EXPECT_THROW(drop(local_.path(), TransferDirection::download,
                      {{"/r/ok", "ok", 1}, {"/r/bad", relative, 1}}),
                 async::GenericFailure);
  }
  EXPECT_TRUE(enqueued_.empty());
  EXPECT_TRUE(fs::is_empty(local_.path()));
  EXPECT_TRUE(remote_->calls().empty());
}

TEST_F(TransferDropTest, AnUnlistableDestinationEndsTheDrop) {
  // The listing of the destination fails, so its native error ends the drop with nothing queued.
  remote_->failOn("listDir", "/gone", "Tunnel is no longer open on port 40022");
  EXPECT_THROW(drop("/gone", TransferDirection::upload, {{"/l/a", "a", 1}}), bridge::NativeError);
  EXPECT_TRUE(enqueued_.empty());
}

TEST_F(TransferDropTest, AViewThatWentEnqueuesNothing) {
  // With the view gone the drop stops before asking, even though logs clashes.
  shown_ = false;
  fs::create_directory(local_ / "logs");
  drop(local_.path(), TransferDirection::download, logs());
  EXPECT_TRUE(asked_.empty());
  EXPECT_TRUE(enqueued_.empty());
}

TEST_F(TransferDropTest, NothingDroppedDoesNothing) {
  // An empty drop makes no remote call, not even a listing of the destination.
  drop(remoteDir_.path(), TransferDirection::upload, {});
  EXPECT_TRUE(remote_->calls().empty());
}

}  // namespace
}  // namespace torvane::app::features::sftp
