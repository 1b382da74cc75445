// What a dragged remote entry transfers: its files depth first, relative to its parent; entries
// outside the folder are passed over, links and unreadable subfolders are left out and told, and
// a walk that a link cycle would keep going stops.
#include "app/src/features/sftp/transfers/remote_walk.h"

#include <gtest/gtest.h>

#include <algorithm>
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

// Builds a folder entry from the path's name and full text. Its size stays at the default, since
// the walk lists folders rather than reading a size.
RemoteFileEntry folderEntry(const fs::path& path) {
  RemoteFileEntry entry;
  entry.name = path.filename().string();
  entry.path = path.string();
  entry.isDir = true;
  return entry;
}

std::vector<std::string> relativePaths(const std::vector<SourceFile>& files) {
  std::vector<std::string> paths;
  for (const SourceFile& file : files) paths.push_back(file.relativePath);
  return paths;
}

// expand awaits expandRemoteEntry and collects into reports_ each text the walk passes to its
// callback.
class RemoteWalkTest : public ::testing::Test {
 protected:
  std::vector<SourceFile> expand(const RemoteFileEntry& entry) {
    return awaitFuture(
               expandRemoteEntry(remote_, entry,
                                 [this](std::string text) { reports_.push_back(std::move(text)); }))
        .value();
  }

  std::vector<std::string> reports_;

  // Unless listAs or failOn says otherwise, the fake lists the real folders under root_, so the
  // tests build their trees on disk.
  std::shared_ptr<FakeRemoteFiles> remote_ = std::make_shared<FakeRemoteFiles>();
  fixtures::TempDir root_{"torvane-walk"};
};

TEST_F(RemoteWalkTest, AFolderGivesItsFilesRelativeToItsParent) {
  fs::create_directories(root_ / "folder/a");
  fs::create_directories(root_ / "folder/c");
  fixtures::writeFile(root_ / "folder/a/b.txt", "12345");
  fixtures::writeFile(root_ / "folder/z.txt", "1");
  // Relative paths begin with the dragged folder's own name, "folder/", while sourcePath is the
  // full path of the file.
  const std::vector<SourceFile> files = expand(folderEntry(root_ / "folder"));
  EXPECT_EQ(relativePaths(files), (std::vector<std::string>{"folder/a/b.txt", "folder/z.txt"}))
      << "depth first, and the empty folder c gives nothing";
  EXPECT_EQ(files[0].sourcePath, (root_ / "folder/a/b.txt").string());
  EXPECT_EQ(files[0].size, 5);
}

// Ten subfolders that each hold an inner folder make 21 folders: top, ten sub-i and ten inner.
// That is where the 21 listDir calls come from.
TEST_F(RemoteWalkTest, SeveralFoldersAreListedAtOnceAndAnswersInAnyOrderKeepTheOrder) {
  std::vector<std::string> expected;
  for (int i = 0; i < 10; ++i) {
    const std::string sub = "top/sub-" + std::to_string(i);
    fs::create_directories(root_ / sub / "inner");
    fixtures::writeFile(root_ / sub / "inner/x.txt", "x");
    fixtures::writeFile(root_ / sub / "file.txt", "f");
    expected.insert(expected.end(), {sub + "/inner/x.txt", sub + "/file.txt"});
  }
  fixtures::writeFile(root_ / "top/last.txt", "l");
  expected.push_back("top/last.txt");
  // Held listings answer only when released, so the test controls how many are pending and the
  // order in which answers arrive.
  remote_->holdListings(true);

  auto walked = expandRemoteEntry(remote_, folderEntry(root_ / "top"));
  torvane::testing::pumpPending();
  ASSERT_TRUE(remote_->releaseListing()) << "the folder itself is listed first";
  torvane::testing::pumpPending();
  // After top's listing there are ten subfolders, more than the walk keeps in flight, so the held
  // count meets the limit exactly.
  EXPECT_EQ(remote_->heldListingCount(), kRemoteWalkListingsInFlight)
      << "its subfolders are listed together, as many at once as the walk keeps in flight";
  std::size_t mostHeld = 0;
  // Releasing the newest first answers out of the order asked, yet the result keeps listing order.
  // A release that finds nothing held fails the test instead of looping for ever.
  while (!walked.isReady()) {
    mostHeld = std::max(mostHeld, remote_->heldListingCount());
    ASSERT_TRUE(remote_->releaseNewestListing()) << "the walk waits on nothing held";
    torvane::testing::pumpPending();
  }

  EXPECT_EQ(relativePaths(walked.value()), expected) << "depth first, in the listings' order";
  EXPECT_EQ(mostHeld, kRemoteWalkListingsInFlight);
  EXPECT_EQ(remote_->callsOf("listDir"), 21u) << "each folder listed once";
}

TEST_F(RemoteWalkTest, AFileIsItself) {
  RemoteFileEntry file;
  file.name = "notes.txt";
  file.path = "/home/u/notes.txt";
  file.size = 99;
  EXPECT_EQ(expand(file), (std::vector<SourceFile>{{"/home/u/notes.txt", "notes.txt", 99}}));
  EXPECT_TRUE(remote_->calls().empty()) << "a file is not listed";
}

// The listing holds "..", ".", a path in /etc, a path that leaves through "..", and the same kept
// file twice. Only one kept survives, as data/kept.
TEST_F(RemoteWalkTest, EntriesOutsideTheFolderAndRepeatsArePassedOver) {
  RemoteFileEntry parent = folderEntry("/srv");
  parent.name = "..";
  RemoteFileEntry self = folderEntry("/srv/data");
  self.name = ".";
  RemoteFileEntry elsewhere{"passwd", "/etc/passwd", false, 10, {}, {}};
  RemoteFileEntry sneaky{"x", "/srv/data/../x", false, 10, {}, {}};
  RemoteFileEntry file{"kept", "/srv/data/kept", false, 3, {}, {}};
  remote_->listAs("/srv/data", {parent, self, elsewhere, sneaky, file, file});
  EXPECT_EQ(relativePaths(expand(folderEntry("/srv/data"))),
            (std::vector<std::string>{"data/kept"}));
}

TEST_F(RemoteWalkTest, ALinkBackToAParentStopsTheWalk) {
  // The core lists a link to a folder as a folder: "loop" leads back to "top" for ever.
  remote_->listAs("/top", {folderEntry("/top/loop")});
  std::string path = "/top/loop";
  // Listings are registered kDeepestRemoteWalk+2 levels below /top, past the limit. The listDir
  // bound afterwards shows the walk stops at the depth instead of following the whole chain.
  for (int depth = 0; depth <= kDeepestRemoteWalk + 1; ++depth) {
    remote_->listAs(path, {folderEntry(path + "/loop")});
    path += "/loop";
  }
  try {
    expand(folderEntry("/top"));
    FAIL() << "the walk went on";
  } catch (const async::GenericFailure& failure) {
    EXPECT_NE(failure.message().find("deeper than 64 folders"), std::string::npos)
        << failure.message();
  }
  EXPECT_LE(remote_->callsOf("listDir"), static_cast<std::size_t>(kDeepestRemoteWalk + 1));
}

TEST_F(RemoteWalkTest, AFolderOfTooManyEntriesStopsTheWalk) {
  std::vector<RemoteFileEntry> many;
  // With <= the listing holds one entry more than kMostRemoteWalkEntries, just past the limit.
  for (std::size_t i = 0; i <= kMostRemoteWalkEntries; ++i) {
    many.push_back({"f" + std::to_string(i), "/big/f" + std::to_string(i), false, 1, {}, {}});
  }
  remote_->listAs("/big", many);
  EXPECT_THROW(expand(folderEntry("/big")), async::GenericFailure);
}

// When the dragged folder itself cannot be listed, the native error reaches the caller and no
// files are returned, unlike a failing subfolder.
TEST_F(RemoteWalkTest, AFolderThatCannotBeListedFailsTheWhole) {
  fs::create_directories(root_ / "d/sub");
  remote_->failOn("listDir", (root_ / "d").string(), "Permission denied");
  EXPECT_THROW(expand(folderEntry(root_ / "d")), bridge::NativeError);
}

TEST_F(RemoteWalkTest, ASubfolderThatCannotBeListedIsToldAndTheRestIsTransferred) {
  fs::create_directories(root_ / "d/locked");
  fs::create_directories(root_ / "d/open");
  fixtures::writeFile(root_ / "d/locked/secret.txt", "s");
  fixtures::writeFile(root_ / "d/open/b.txt", "b");
  fixtures::writeFile(root_ / "d/a.txt", "a");
  remote_->failOn("listDir", (root_ / "d/locked").string(), "Permission denied");

  const std::vector<SourceFile> files = expand(folderEntry(root_ / "d"));

  // The file in locked is missing, while open's file and d's own file are kept.
  EXPECT_EQ(relativePaths(files), (std::vector<std::string>{"d/open/b.txt", "d/a.txt"}));
  ASSERT_EQ(reports_.size(), 1u);
  // The report names the dragged folder once, then each left-out path with its reason on its own
  // line.
  EXPECT_EQ(reports_[0], "Left out of the transfer of " + (root_ / "d").string() + ":\n" +
                             (root_ / "d/locked").string() +
                             " (could not be read: NativeError(Permission denied))");
}

TEST_F(RemoteWalkTest, LinksInsideTheFolderAreNeitherFollowedNorTransferredButTold) {
  fs::create_directories(root_ / "outside");
  fixtures::writeFile(root_ / "outside/other.txt", "not in the folder");
  fs::create_directories(root_ / "folder");
  fixtures::writeFile(root_ / "folder/real.txt", "r");
  // Two folder links, one absolute and one relative leading out of the folder, plus one file link;
  // none is entered or sent.
  fs::create_directory_symlink("/etc", root_ / "folder/evil-link");
  fs::create_directory_symlink("../outside", root_ / "folder/up");
  fs::create_symlink("/etc/hostname", root_ / "folder/file-link");

  const std::vector<SourceFile> files = expand(folderEntry(root_ / "folder"));

  EXPECT_EQ(relativePaths(files), (std::vector<std::string>{"folder/real.txt"}));
  // A single listDir means only the folder itself was listed, and all three links share one
  // report.
  EXPECT_EQ(remote_->callsOf("listDir"), 1u) << "no link was entered";
  ASSERT_EQ(reports_.size(), 1u);
  for (const char* link : {"evil-link", "up", "file-link"}) {
    EXPECT_NE(
        reports_[0].find((root_ / "folder" / link).string() + " (a symbolic link, not followed)"),
        std::string::npos)
        << reports_[0];
  }
}

TEST_F(RemoteWalkTest, AWalkThatLeftNothingOutTellsNothing) {
  fs::create_directories(root_ / "plain/sub");
  fixtures::writeFile(root_ / "plain/sub/x.txt", "x");
  // The callback is never called when nothing was left out.
  expand(folderEntry(root_ / "plain"));
  EXPECT_TRUE(reports_.empty());
}

}  // namespace
}  // namespace torvane::app::features::sftp
