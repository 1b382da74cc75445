// The upload of a whole local folder: its tree made first, parents before children, then its
// files three at a time with one progress text for the whole folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "tests/fixtures/support/file_text.h"
#include "tests/unit/sftp/browser_holder_fixture.h"

namespace torvane::app::features::sftp {
namespace {

namespace fs = std::filesystem;
using torvane::testing::pumpUntil;

// Each test starts with the browser already in the home folder, so a picked folder is uploaded to
// home() plus its name. Its source is a fresh local temporary folder.
class FolderUploadTest : public BrowserHolderFixture {
 protected:
  // This navigation is the first listDir call, which is why an upload that lists the folder again
  // afterwards counts two.
  FolderUploadTest() { run(browser().navigateTo(home())); }
  fixtures::TempDir local_{"torvane-folder-local"};
};

TEST_F(FolderUploadTest, TheTreeIsMadeBeforeTheFilesGo) {
  const fs::path top = local_ / "site";
  fs::create_directories(top / "b/deep");
  fs::create_directories(top / "a");
  fs::create_directories(top / "empty");
  fixtures::writeFile(top / "index.html", "<html>");
  fixtures::writeFile(top / "b/deep/x.css", "body{}");
  fs::create_symlink(top / "index.html", top / "link.html");
  fs::create_directory_symlink(top / "b", top / "b-link");
  // The picker is primed to answer with this path when uploadFolder asks for a folder.
  picker_->answerDirectory(top.string());
  run(browser().uploadFolder());

  std::vector<std::string> made;
  for (const std::string& call : remote_->calls()) {
    // rfind at position 0 only matches at the start, so this keeps the "makeDir " calls, and
    // substr(8) drops that eight-character prefix to leave the remote path.
    if (call.rfind("makeDir ", 0) == 0) made.push_back(call.substr(8));
  }
  const std::string root = home() + "/site";
  // Parents come before children and siblings in name order. The b-link folder symlink gives no
  // remote folder of its own, and the empty folder is still made.
  EXPECT_EQ(made, (std::vector<std::string>{root, root + "/a", root + "/b", root + "/b/deep",
                                            root + "/empty"}));
  EXPECT_EQ(fixtures::readFile(home_ / "site/index.html"), "<html>");
  EXPECT_EQ(fixtures::readFile(home_ / "site/b/deep/x.css"), "body{}");
  EXPECT_FALSE(fs::exists(home_ / "site/link.html")) << "links are neither sent nor followed";
  EXPECT_FALSE(fs::exists(home_ / "site/b-link"));
  // Only index.html and b/deep/x.css are files to send, so there are two transfers. The
  // concurrency of 2 on each is a field of the transfer item, separate from the three files
  // allowed in flight.
  EXPECT_EQ(remote_->transfers().size(), 2u);
  for (const auto& transfer : remote_->transfers()) EXPECT_EQ(transfer->concurrency, 2);
  EXPECT_FALSE(state().operationInProgress);
  EXPECT_EQ(names(), (std::vector<std::string>{"site"})) << "the folder is listed again";
}

// Five files of 600,000 bytes make 3,000,000 bytes, and the percentage is taken over that whole,
// not per file.
TEST_F(FolderUploadTest, AtMostThreeFilesGoAtOnceAndTheProgressCountsTheFolder) {
  const fs::path top = local_ / "data";
  fs::create_directory(top);
  for (int i = 0; i < 5; ++i) {
    fixtures::writeFile(top / ("f" + std::to_string(i)), std::string(600'000, 'x'));
  }
  picker_->answerDirectory(top.string());
  remote_->holdTransfers(true);
  auto uploading = browser().uploadFolder();
  // Held transfers never finish by themselves, so a count that stays at three shows the limit.
  ASSERT_TRUE(pumpUntil([&] { return remote_->transfers().size() == 3; }));
  EXPECT_EQ(state().operationInProgress, "0% — 0/3 MB, 0/5 files");
  EXPECT_EQ(state().progress, 0.0);
  // 300,000 of 3,000,000 bytes is 10%. No file has finished yet, so the file count stays at 0.
  remote_->progress(*remote_->transfers()[1], 300'000, 600'000);
  ASSERT_TRUE(pumpUntil([&] { return state().operationInProgress == "10% — 0/3 MB, 0/5 files"; }));
  // Finishing file 0 adds its 600,000 bytes to the 300,000 already reported, and 900,000 of
  // 3,000,000 gives 30%. The freed slot hands out a fourth transfer.
  remote_->complete(*remote_->transfers()[0]);
  ASSERT_TRUE(pumpUntil([&] { return remote_->transfers().size() == 4; }));
  EXPECT_EQ(state().operationInProgress, "30% — 0/3 MB, 1/5 files");
  // Transfers 3 and 4 only exist after earlier ones finish, so each pass waits for transfer i to
  // appear before completing it.
  for (std::size_t i = 1; i < 5; ++i) {
    ASSERT_TRUE(pumpUntil([&] { return remote_->transfers().size() > i; }));
    remote_->complete(*remote_->transfers()[i]);
  }
  run(uploading);
  EXPECT_FALSE(state().operationInProgress);
  EXPECT_EQ(remote_->transfers().size(), 5u);
}

TEST_F(FolderUploadTest, AnEmptyTreeIsMadeAndShownAsDone) {
  const fs::path top = local_ / "skeleton";
  fs::create_directories(top / "x/y");
  picker_->answerDirectory(top.string());
  run(browser().uploadFolder());
  EXPECT_EQ(statusTexts_,
            (std::vector<std::string>{"Uploading folder skeleton…", "100% — 0/0 MB, 0/0 files"}));
  EXPECT_FALSE(state().operationInProgress);
  EXPECT_TRUE(fs::is_directory(home_ / "skeleton/x/y"));
  // Two listings: the fixture's own at the start and the one after the upload.
  EXPECT_EQ(remote_->callsOf("listDir"), 2u) << "listed again";
  EXPECT_TRUE(remote_->transfers().empty());
}

TEST_F(FolderUploadTest, EmptyFilesReadAsAllDone) {
  const fs::path top = local_ / "zeros";
  fs::create_directory(top);
  fixtures::writeFile(top / "empty", "");
  picker_->answerDirectory(top.string());
  remote_->holdTransfers(true);
  auto uploading = browser().uploadFolder();
  ASSERT_TRUE(pumpUntil([&] { return remote_->transfers().size() == 1; }));
  // With zero bytes in all, the text reads 100% while the progress value stays unset.
  EXPECT_EQ(state().operationInProgress, "100% — 0/0 MB, 0/1 files");
  EXPECT_FALSE(state().progress) << "nothing to measure: an indeterminate indicator";
  remote_->complete(*remote_->transfers()[0]);
  run(uploading);
}

// Sanitising "$$" leaves no name, so the run stops with an error before any remote folder is made.
TEST_F(FolderUploadTest, ANameThatSanitisesToNothingSendsNothing) {
  fs::create_directory(local_ / "$$");
  picker_->answerDirectory((local_ / "$$").string());
  run(browser().uploadFolder());
  EXPECT_EQ(state().error, "Invalid folder name.");
  EXPECT_EQ(remote_->callsOf("makeDir"), 0u);
}

// A remote docs folder that already exists makes creating the root fail, and no file transfer
// starts.
TEST_F(FolderUploadTest, AnExistingRootOrAFailedFileEndsTheRun) {
  const fs::path top = local_ / "docs";
  fs::create_directory(top);
  for (const char* name : {"a", "b", "c", "d", "e"}) fixtures::writeFile(top / name, name);
  fs::create_directory(home_ / "docs");
  picker_->answerDirectory(top.string());
  run(browser().uploadFolder());
  EXPECT_EQ(state().error->rfind("Failed to upload folder: Cannot create the remote "
                                 "directory ",
                                 0),
            0u)
      << *state().error;
  EXPECT_TRUE(remote_->transfers().empty());

  // For the second run the root is free again, so three of the five files start at once.
  fs::remove(home_ / "docs");
  picker_->answerDirectory(top.string());
  remote_->holdTransfers(true);
  auto uploading = browser().uploadFolder();
  ASSERT_TRUE(pumpUntil([&] { return remote_->transfers().size() == 3; }));
  // Failing the first file while the other two finish stops the hand-out: d and e never get a
  // transfer, and the error adds that some files may have gone through.
  remote_->fail(*remote_->transfers()[0], "Disk full");
  remote_->complete(*remote_->transfers()[1]);
  remote_->complete(*remote_->transfers()[2]);
  run(uploading);
  EXPECT_EQ(remote_->transfers().size(), 3u) << "no file is handed out after a failure";
  EXPECT_EQ(state().error,
            "Failed to upload folder: Disk full\n\n"
            "Some files may have been uploaded successfully.");
}

}  // namespace
}  // namespace torvane::app::features::sftp
