// The preview's copy: refused by size before anything is downloaded, kept in a folder of its own
// that goes with the copy, and on failure.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "app/src/plugins/standard_directories/standard_directories.h"
#include "tests/fixtures/log_capture/log_capture.h"
#include "tests/fixtures/support/file_text.h"
#include "tests/fixtures/support/temp_dir.h"
#include "tests/unit/sftp/browser_holder_fixture.h"

namespace torvane::app::features::sftp {
namespace {

namespace fs = std::filesystem;

// The tests count the preview folders in the temporary directory, to which another test process
// running at the same time would add its own.
[[maybe_unused]] const auto& kOwnTemporaryDirectory =
    fixtures::useOwnTemporaryDirectory("torvane-preview-test");

// Each test snapshots the preview folders at construction, so foldersLeft sees only folders this
// test created and left behind.
class PreviewDownloadTest : public BrowserHolderFixture {
 protected:
  PreviewDownloadTest() : before_(previewFolders()) {}

  // The preview folders in the temporary directory now.
  static std::set<fs::path> previewFolders() {
    std::set<fs::path> found;
    for (const fs::directory_entry& entry : fs::directory_iterator(plugins::temporaryDirectory())) {
      // A name starting with "sftp_preview_" marks a preview folder.
      if (entry.path().filename().string().rfind("sftp_preview_", 0) == 0) {
        found.insert(entry.path());
      }
    }
    return found;
  }
  bool foldersLeft() { return previewFolders() != before_; }

  // The size is what the browser is told, not the file's real length. The size tests write one
  // byte and depend only on this listed size.
  RemoteFileEntry entry(const std::string& name, uint64_t size) {
    RemoteFileEntry made;
    made.name = name;
    made.path = (home_ / name).string();
    made.size = size;
    return made;
  }
  std::shared_ptr<PreviewCopy> preview(const RemoteFileEntry& of) {
    // Returns a null pointer when the preview is refused or fails, as the other tests compare the
    // result against nullptr.
    return torvane::testing::awaitFuture(browser().downloadForPreview(of)).value();
  }

  std::set<fs::path> before_;
};

TEST_F(PreviewDownloadTest, TheCopyAndItsFolderGoWithIt) {
  fixtures::writeFile(home_ / "notes.md", "# Notes");
  std::shared_ptr<PreviewCopy> copy = preview(entry("notes.md", 7));
  ASSERT_TRUE(copy);
  EXPECT_EQ(fs::path(copy->folder()).parent_path(), plugins::temporaryDirectory());
  EXPECT_EQ(fs::path(copy->folder()).filename().string().rfind("sftp_preview_", 0), 0u);
  EXPECT_EQ(fs::path(copy->path()).filename(), "notes.md");
  EXPECT_EQ(fixtures::readFile(copy->path()), "# Notes");
  EXPECT_FALSE(state().operationInProgress);
  const std::string folder = copy->folder();
  // Dropping the last reference takes the folder away along with the copy.
  copy.reset();
  EXPECT_FALSE(fs::exists(folder));
  EXPECT_EQ(remote_->transfers().size(), 0u) << "a single stream without a transfer id";
}

// Exactly 5 MiB is allowed for the log and one byte more is refused. The png over 50 MiB is
// refused too.
TEST_F(PreviewDownloadTest, TooLargeFilesAreRefusedBeforeDownloading) {
  const std::vector<std::pair<RemoteFileEntry, bool>> cases = {
      {entry("big.log", 5 * 1024 * 1024 + 1), false},
      {entry("fits.log", 5 * 1024 * 1024), true},
      {entry("huge.png", 50 * 1024 * 1024 + 1), false},
  };
  for (const auto& [file, allowed] : cases) {
    fixtures::writeFile(home_ / file.name, "x");
    // The copy here is a temporary released at the end of this line, so its folder is already gone
    // by the final check.
    const bool shown = preview(file) != nullptr;
    EXPECT_EQ(shown, allowed) << file.name;
    if (!allowed) {
      EXPECT_EQ(state().error->rfind(
                    "Failed to load preview: " + file.name + " is too large to preview", 0),
                0u)
          << *state().error;
    }
  }
  // Only fits.log reaches the download call, so refusal happens before anything is fetched.
  EXPECT_EQ(remote_->callsOf("download"), 1u);
  EXPECT_FALSE(foldersLeft());
}

TEST_F(PreviewDownloadTest, AFailedDownloadLeavesNothingBehind) {
  remote_->failOn("download", (home_ / "gone.txt").string(), "No such file");
  torvane::testing::LogCapture log("torvane");
  EXPECT_EQ(preview(entry("gone.txt", 3)), nullptr);
  EXPECT_EQ(state().error, "Failed to load preview: No such file");
  EXPECT_FALSE(foldersLeft());
  // At least four logged lines are required, and the first three are checked: the heading, the
  // file name and the error text.
  ASSERT_GE(log.lines().size(), 4u);
  EXPECT_EQ(log.lines()[0], "═══ SFTP ERROR: Preview Download ═══");
  EXPECT_EQ(log.lines()[1], "File: gone.txt");
  EXPECT_EQ(log.lines()[2], "Error: NativeError(No such file)");
}

}  // namespace
}  // namespace torvane::app::features::sftp
