// The remote browser's holder: listings (the newest one wins), delete, new folders, one-file
// transfers and files dropped from the desktop, each failure ending as the banner's text and a
// block in the debug log.
#include "app/src/features/sftp/browser/sftp_browser_notifier.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "app/src/features/sftp/transfers/transfer_id.h"
#include "platform/async/fake_clock.h"
#include "platform/state/provider_container.h"
#include "tests/fixtures/log_capture/log_capture.h"
#include "tests/fixtures/main_loop/await_future.h"
#include "tests/fixtures/sftp_fakes/fake_remote_files.h"
#include "tests/fixtures/support/file_text.h"
#include "tests/fixtures/support/temp_dir.h"
#include "tests/unit/sftp/browser_holder_fixture.h"

namespace torvane::app::features::sftp {
namespace {

namespace fs = std::filesystem;
using torvane::testing::pumpUntil;

class BrowserHolderTest : public BrowserHolderFixture {};

TEST_F(BrowserHolderTest, StartsAtHomeAndListsTheUsersHome) {
  // Before initialize the path is /home and nothing is listed; initialize then lists the user's
  // home as the fake reports it, with no other call.
  EXPECT_EQ(state().currentPath, "/home");
  EXPECT_TRUE(state().files->empty());
  browser().initialize();
  EXPECT_EQ(remote_->calls(), (std::vector<std::string>{"listDir /home/ada"}));
}

TEST_F(BrowserHolderTest, AListingShowsTheFolderInTheOrderReceived) {
  fixtures::writeFile(home_ / "b.txt", "bb");
  fs::create_directory(home_ / "z-folder");
  run(browser().navigateTo(home()));
  EXPECT_EQ(state().currentPath, home());
  // The folder comes before b.txt, as the fake listed them, so the holder applies no alphabetical
  // sort.
  EXPECT_EQ(names(), (std::vector<std::string>{"z-folder", "b.txt"}));
  EXPECT_FALSE(state().isLoading);
  EXPECT_FALSE(state().error);
}

TEST_F(BrowserHolderTest, AFailedListingKeepsThePreviousFolderOnShow) {
  fixtures::writeFile(home_ / "kept.txt", "");
  run(browser().navigateTo(home()));
  // From here the fake fails any listDir of /root with this message.
  remote_->failOn("listDir", "/root", "Permission denied");
  // The capture starts after the first listing, so only the failure's block is recorded.
  torvane::testing::LogCapture log("torvane");
  run(browser().navigateTo("/root"));
  // On failure the path and the file list keep the previous folder; only the error is set.
  EXPECT_EQ(state().currentPath, home());
  EXPECT_EQ(names(), (std::vector<std::string>{"kept.txt"}));
  EXPECT_EQ(state().error,
            "Failed to load directory \"/root\": Permission denied\n\n"
            "Check permissions and network connectivity.");
  // The header, one line per field and a closing line. The last entry here only fixes the count,
  // since the closing line is compared on its own below.
  const std::vector<std::string> expected = {"═══ SFTP ERROR: Directory Listing ═══",
                                             "Operation: List directory",
                                             "Host: localhost:40022",
                                             "Username: ada",
                                             "Remote Path: /root",
                                             "Error Type: torvane::app::bridge::NativeError",
                                             "Error Message: NativeError(Permission denied)",
                                             "Stack Trace:\n(not recorded)",
                                             std::string(37 * 3, '\0')};
  ASSERT_EQ(log.lines().size(), expected.size());
  for (std::size_t i = 0; i + 1 < expected.size(); ++i) EXPECT_EQ(log.lines()[i], expected[i]);
  std::string closing;
  // 37 '═' characters; each is three bytes in UTF-8, which matches the 37 * 3 size above.
  for (int i = 0; i < 37; ++i) closing += "═";
  EXPECT_EQ(log.lines().back(), closing);

  // Any later change that does not name the error takes the banner away.
  browser().updateSearchQuery("k");
  EXPECT_FALSE(state().error);
}

TEST_F(BrowserHolderTest, OnlyTheNewestListingIsShown) {
  fs::create_directory(home_ / "slow");
  fs::create_directory(home_ / "fast");
  fixtures::writeFile(home_ / "fast/f", "");
  // Listings now wait in the fake until releaseListing lets one through.
  remote_->holdListings(true);
  auto slow = browser().navigateTo((home_ / "slow").string());
  auto fast = browser().navigateTo((home_ / "fast").string());
  EXPECT_TRUE(state().isLoading);
  // The test relies on the slow, older listing being released first.
  ASSERT_TRUE(remote_->releaseListing());
  ASSERT_TRUE(pumpUntil([&] { return slow.isReady(); }));
  EXPECT_TRUE(state().isLoading) << "the older listing's end does not end the newer one";
  // The slow listing's result is dropped: only the newest request may change the path, the files
  // or the loading flag.
  EXPECT_EQ(state().currentPath, "/home");
  ASSERT_TRUE(remote_->releaseListing());
  run(fast);
  EXPECT_EQ(state().currentPath, (home_ / "fast").string());
  EXPECT_EQ(names(), (std::vector<std::string>{"f"}));
  EXPECT_FALSE(state().isLoading);
}

TEST_F(BrowserHolderTest, DeletingListsTheFolderAgain) {
  fixtures::writeFile(home_ / "old.log", "");
  run(browser().navigateTo(home()));
  const RemoteFileEntry entry = state().files->front();
  auto deleting = browser().deleteEntry(entry);
  // The status text is set as soon as deleteEntry is called, before its future is awaited.
  EXPECT_EQ(state().operationInProgress, "Deleting old.log…");
  run(deleting);
  EXPECT_FALSE(state().operationInProgress);
  // A successful delete is followed by a fresh listing, which leaves the folder empty.
  EXPECT_TRUE(state().files->empty());

  fixtures::writeFile(home_ / "busy", "");
  run(browser().refresh());
  remote_->failOn("remove", (home_ / "busy").string(), "Failure");
  const std::size_t listings = remote_->callsOf("listDir");
  run(browser().deleteEntry(state().files->front()));
  EXPECT_EQ(state().error,
            "Failed to delete \"busy\": Failure\n\n"
            "Check remote permissions and ensure it is not in use.");
  // The listDir count taken before the failing delete is unchanged, so a failed delete only sets
  // the error.
  EXPECT_EQ(remote_->callsOf("listDir"), listings) << "no listing follows a failure";
}

TEST_F(BrowserHolderTest, NewFolderNamesAreCheckedBeforeAnythingIsSent) {
  run(browser().navigateTo(home()));
  // Listed in the order the checks run. "  " trims to empty, and 256 characters is one over the
  // limit.
  const std::vector<std::pair<std::string, std::string>> refused = {
      {"  ", "Directory name cannot be empty."},
      {"a/b", "Directory name cannot contain path separators (/ or \\)."},
      {"a..b", "Directory name cannot contain \"..\" (parent directory references)."},
      {std::string(256, 'n'), "Directory name too long (max 255 characters)."}};
  for (const auto& [name, text] : refused) {
    run(browser().createDirectory(name));
    EXPECT_EQ(state().error, text);
  }
  // Every refused name was stopped before any call reached the fake.
  EXPECT_EQ(remote_->callsOf("makeDir"), 0u);

  // The name is trimmed before it is sent, so " x " makes x.
  run(browser().createDirectory(" x "));
  EXPECT_TRUE(fs::is_directory(home_ / "x"));
  EXPECT_EQ(names(), (std::vector<std::string>{"x"}));
  // The same name again fails at the fake. The error quotes the input untrimmed, while the fake's
  // own message names the trimmed full path.
  run(browser().createDirectory(" x "));
  EXPECT_EQ(state().error,
            "Failed to create directory \" x \": Cannot create the "
            "remote directory " +
                (home_ / "x").string() + "\n\nCheck remote permissions.")
      << "the failure quotes the name as typed";
}

TEST_F(BrowserHolderTest, ADownloadFollowsItsProgressAndKeepsTheRemoteName) {
  fixtures::writeFile(home_ / "report (final).txt", "0123456789");
  run(browser().navigateTo(home()));
  fixtures::TempDir target("torvane-download");
  picker_->answerDirectory(target.path().string());
  remote_->holdTransfers(true);
  // The test expects the download's transfer id to follow straight after the value read here.
  const uint32_t firstId = nextTransferId() + 1;
  auto downloading = browser().downloadFile(state().files->front());
  ASSERT_TRUE(pumpUntil([&] { return remote_->transfers().size() == 1; }));
  torvane::testing::FakeRemoteFiles::Transfer& transfer = *remote_->transfers()[0];
  EXPECT_EQ(transfer.id, firstId);
  // Downloads from the browser ask the fake for a concurrency of 2.
  EXPECT_EQ(transfer.concurrency, 2);
  // The local target keeps the remote name exactly, parentheses and space included, unlike the
  // upload names in the next tests.
  EXPECT_EQ(transfer.to, (target / "report (final).txt").string()) << "never sanitised";
  EXPECT_EQ(state().operationInProgress, "Downloading report (final).txt…");
  // Progress reads 0 before any report arrives.
  EXPECT_EQ(state().progress, 0.0);
  remote_->progress(transfer, 5, 0);
  // A report with a total of 0 clears progress, so no fraction is worked out from it.
  ASSERT_TRUE(pumpUntil([&] { return !state().progress.has_value(); }))
      << "an unknown total shows no fraction";
  remote_->progress(transfer, 4, 10);
  // 4 of 10 bytes gives 0.4.
  ASSERT_TRUE(pumpUntil([&] { return state().progress == 0.4; }));
  const std::size_t listings = remote_->callsOf("listDir");
  remote_->complete(transfer);
  run(downloading);
  EXPECT_FALSE(state().operationInProgress);
  EXPECT_EQ(fixtures::readFile(target / "report (final).txt"), "0123456789");
  // A finished download does not list the remote folder again.
  EXPECT_EQ(remote_->callsOf("listDir"), listings);
}

TEST_F(BrowserHolderTest, NamesThatAreNoLocalFileNameAreNotDownloaded) {
  fixtures::TempDir target("torvane-download");
  // None of these is a plain file name inside the target folder, so each must fail before a
  // transfer starts.
  for (const char* name : {"..", ".", "", "dir/"}) {
    picker_->answerDirectory(target.path().string());
    RemoteFileEntry entry;
    entry.name = name;
    entry.path = "/srv/x";
    run(browser().downloadFile(entry));
    // rfind with position 0 tests that the error starts with the prefix; only the prefix is fixed.
    EXPECT_TRUE(state().error && state().error->rfind("Failed to download ", 0) == 0) << name;
  }
  EXPECT_TRUE(remote_->transfers().empty());
  // Nothing was written to the target folder.
  EXPECT_TRUE(fs::is_empty(target.path()));
}

TEST_F(BrowserHolderTest, AClosedDialogChangesNothing) {
  run(browser().navigateTo(home()));
  const SftpBrowserState before = state();
  // nullopt answers act as a dialog closed without a choice.
  picker_->answerDirectory(std::nullopt);
  picker_->answerFile(std::nullopt);
  RemoteFileEntry entry;
  entry.name = "a";
  run(browser().downloadFile(entry));
  run(browser().uploadFile());
  run(browser().uploadFolder());
  // State equals the snapshot taken before, and each of the three calls asked the picker once.
  EXPECT_EQ(state(), before);
  EXPECT_EQ(picker_->asked(), 3);
}

TEST_F(BrowserHolderTest, APickedFileIsUploadedUnderItsSanitisedName) {
  run(browser().navigateTo(home()));
  fixtures::TempDir source("torvane-upload");
  fixtures::writeFile(source / "$(x)", "payload");
  picker_->answerFile((source / "$(x)").string());
  run(browser().uploadFile());
  // "$(x)" is sanitised to "x", as in sanitizeFilename's own test.
  EXPECT_EQ(fixtures::readFile(home_ / "x"), "payload");
  // After an upload the folder is listed again, unlike after a download.
  EXPECT_EQ(names(), (std::vector<std::string>{"x"})) << "the folder is listed again";
  // A single picked file uses concurrency 2, as downloads do.
  EXPECT_EQ(remote_->transfers().at(0)->concurrency, 2);

  fixtures::writeFile(source / "<>", "nameless");
  picker_->answerFile((source / "<>").string());
  run(browser().uploadFile());
  // "<>" sanitises to nothing, so the upload is refused before any transfer. The error's start
  // quotes the word file and the original name.
  EXPECT_EQ(state().error->rfind("Failed to upload \"file\": \"<>\" has no characters left", 0), 0u)
      << *state().error;
  EXPECT_EQ(remote_->transfers().size(), 1u) << "a name that sanitises to nothing is refused";
}

TEST_F(BrowserHolderTest, DroppedFilesGoOneByOneToTheFolderOnShowAtTheDrop) {
  fs::create_directory(home_ / "elsewhere");
  run(browser().navigateTo(home()));
  fixtures::TempDir source("torvane-dropped");
  std::vector<std::string> paths;
  for (const char* name : {"one", "two", "three"}) {
    fixtures::writeFile(source / name, name);
    paths.push_back((source / name).string());
  }
  auto uploading = browser().uploadFiles(paths);
  // The first item's text is set at the call. A batch shows its place as i/n and no progress
  // fraction.
  EXPECT_EQ(state().operationInProgress, "Uploading 1/3: one…");
  EXPECT_FALSE(state().progress);
  // Opening another folder meanwhile does not move the rest of the batch.
  auto moving = browser().navigateTo((home_ / "elsewhere").string());
  run(uploading);
  run(moving);
  for (const char* name : {"one", "two", "three"})
    EXPECT_EQ(fixtures::readFile(home_ / name), name);
  // The rest of the batch still went to the folder shown when uploadFiles was called.
  EXPECT_FALSE(fs::exists(home_ / "elsewhere/two"));
  EXPECT_EQ(remote_->transfers().size(), 0u) << "single-stream uploads, no transfer ids";
}

TEST_F(BrowserHolderTest, TheFirstFailedDropStopsTheBatch) {
  run(browser().navigateTo(home()));
  fixtures::TempDir source("torvane-dropped");
  std::vector<std::string> paths;
  for (const char* name : {"a", "b", "c"}) {
    fixtures::writeFile(source / name, name);
    paths.push_back((source / name).string());
  }
  // Only the second file fails, so the first lands and the third is never tried.
  remote_->failOn("upload", (home_ / "b").string(), "Disk full");
  const std::size_t listings = remote_->callsOf("listDir");
  run(browser().uploadFiles(paths));
  EXPECT_TRUE(fs::exists(home_ / "a"));
  EXPECT_FALSE(fs::exists(home_ / "c"));
  EXPECT_EQ(state().error,
            "Failed to upload files: Disk full\n\n"
            "Some files may have been uploaded successfully.");
  // A failed batch does not list the folder again.
  EXPECT_EQ(remote_->callsOf("listDir"), listings);
  run(browser().uploadFiles({}));
  // Only a and the failing b were sent; the empty drop sent nothing.
  EXPECT_EQ(remote_->callsOf("upload"), 2u) << "nothing dropped, nothing sent";
}

TEST_F(BrowserHolderTest, AHolderWhoseViewWentRunsItsOperationToTheEnd) {
  run(browser().navigateTo(home()));
  fixtures::TempDir source("torvane-upload");
  fixtures::writeFile(source / "late.txt", "late");
  picker_->answerFile((source / "late.txt").string());
  remote_->holdTransfers(true);
  auto uploading = browser().uploadFile();
  ASSERT_TRUE(pumpUntil([&] { return remote_->transfers().size() == 1; }));
  // The view stops watching while the transfer is held, and pumpPending runs whatever that queued.
  stopWatching();
  torvane::testing::pumpPending();
  remote_->complete(*remote_->transfers()[0]);
  run(uploading);
  // The file still arrives, so the view going away does not cancel the upload.
  EXPECT_EQ(fixtures::readFile(home_ / "late.txt"), "late");
}

}  // namespace
}  // namespace torvane::app::features::sftp
