// Copies in both directions, single and parallel, with progress, cancel and failure.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>

#include "native/generated/handlers.h"
#include "native/src/core/native_errors.h"
#include "tests/native/sftp/progress_recorder.h"
#include "tests/native/sftp/sftp_test_environment.h"

namespace torvane::native::sftp {
namespace {

namespace fs = std::filesystem;
using testing::failureOf;
using testing::partFilesIn;
using testing::randomBytes;
using testing::readFile;
using testing::writeFile;

// 8 << 20 bytes is 8 MiB; tests add odd byte counts to it so the sizes are not whole mebibytes.
constexpr size_t kBigFile = 8 << 20;

class SftpTransferTest : public ::testing::Test {
 protected:
  // One sshd serves the whole suite and exists before any fixture is built, because each fixture's
  // sftp member dereferences it in its initialiser.
  static void SetUpTestSuite() { sshd = new fixtures::SshdServer(); }
  static void TearDownTestSuite() {
    delete sshd;
    sshd = nullptr;
  }
  // Each test's own environment opens a tunnel to vm-transfer here, and its destructor stops that
  // tunnel at the test's end.
  void SetUp() override { port = sftp.openTunnel("vm-transfer"); }

  std::string remote(const std::string& name) const { return (remoteDir / name).string(); }
  std::string local(const std::string& name) const { return (localDir / name).string(); }

  // Logins the test sshd has accepted so far.
  static size_t acceptedLogins() {
    // Counts matches across the whole log, which grows over the suite, so callers compare counts
    // before and after a transfer. Searching on from at + 1 moves past each match.
    const std::string log = readFile(sshd->logFile());
    size_t count = 0;
    for (size_t at = log.find("Accepted publickey"); at != std::string::npos;
         at = log.find("Accepted publickey", at + 1)) {
      ++count;
    }
    return count;
  }

  static void expectSteadyProgress(const std::vector<SftpProgress>& items, uint64_t total) {
    // At least two items are needed for a start and an end. Progress must start at 0 of total, end
    // at total of total, never go backwards and never change its total.
    ASSERT_GE(items.size(), 2u);
    EXPECT_EQ(items.front(), (SftpProgress{0, total}));
    EXPECT_EQ(items.back(), (SftpProgress{total, total}));
    for (size_t i = 1; i < items.size(); ++i) {
      EXPECT_GE(items[i].transferred, items[i - 1].transferred);
      EXPECT_EQ(items[i].total, total);
    }
  }

  static fixtures::SshdServer* sshd;
  // Built after sshd is set by SetUpTestSuite, so the dereference is valid.
  testing::SftpTestEnvironment sftp{*sshd};
  fixtures::TempDir remoteDir{"torvane-remote"};
  fixtures::TempDir localDir{"torvane-local"};
  uint16_t port = 0;
};

fixtures::SshdServer* SftpTransferTest::sshd = nullptr;

TEST_F(SftpTransferTest, SingleStreamCopiesBothWays) {
  const std::string content = randomBytes(300 * 1024);
  writeFile(local("up.bin"), content);

  // Each call returns the bytes copied, which must equal the source size.
  EXPECT_EQ(ops::sftpUpload("localhost", port, sftp.user(), local("up.bin"), remote("up.bin")),
            content.size());
  EXPECT_EQ(readFile(remote("up.bin")), content);
  EXPECT_EQ(ops::sftpDownload("localhost", port, sftp.user(), remote("up.bin"), local("down.bin")),
            content.size());
  EXPECT_EQ(readFile(local("down.bin")), content);
  // A successful transfer leaves no part file on either side.
  EXPECT_TRUE(partFilesIn(remoteDir.path()).empty());
  EXPECT_TRUE(partFilesIn(localDir.path()).empty());
}

TEST_F(SftpTransferTest, EmptyFilesAreCopiedToo) {
  writeFile(local("empty"), "");

  // A zero-byte file must still produce a target file on each side, not be skipped.
  ops::sftpUpload("localhost", port, sftp.user(), local("empty"), remote("empty"));
  ops::sftpDownload("localhost", port, sftp.user(), remote("empty"), local("empty-back"));

  EXPECT_TRUE(fs::exists(remoteDir / "empty"));
  EXPECT_EQ(fs::file_size(local("empty-back")), 0u);
}

TEST_F(SftpTransferTest, ParallelUploadCopiesWithProgress) {
  const std::string content = randomBytes(kBigFile + 12345);
  writeFile(local("big.bin"), content);
  testing::ProgressRecorder progress;

  // Four streams are requested explicitly, with transfer id 1, and progress goes to the recorder.
  ops::sftpUploadParallel("localhost", port, sftp.user(), local("big.bin"), remote("big.bin"),
                          uint8_t{4}, 1, progress.sink());

  EXPECT_EQ(readFile(remote("big.bin")), content);
  expectSteadyProgress(progress.items(), content.size());
  EXPECT_TRUE(partFilesIn(remoteDir.path()).empty());
}

// Through the CLI's tunnel more upload streams only slow an upload down.
TEST_F(SftpTransferTest, AnUploadLeftToTheCoreRunsInOneStream) {
  const std::string content = randomBytes(kBigFile + 4321);
  writeFile(local("big.bin"), content);
  testing::ProgressRecorder progress;
  const size_t loginsBefore = acceptedLogins();

  // With no stream count the core chooses, and at most one new accepted login shows it used a
  // single connection.
  ops::sftpUploadParallel("localhost", port, sftp.user(), local("big.bin"), remote("big.bin"),
                          std::nullopt, 3, progress.sink());

  EXPECT_EQ(readFile(remote("big.bin")), content);
  EXPECT_LE(acceptedLogins() - loginsBefore, 1u) << "one connection at most";
  expectSteadyProgress(progress.items(), content.size());
}

TEST_F(SftpTransferTest, ParallelDownloadCopiesWithProgress) {
  const std::string content = randomBytes(kBigFile + 777);
  writeFile(remote("big.bin"), content);
  testing::ProgressRecorder progress;
  const size_t loginsBefore = acceptedLogins();

  // For a download left to the core, at least four new logins are expected.
  ops::sftpDownloadParallel("localhost", port, sftp.user(), remote("big.bin"), local("big.bin"),
                            std::nullopt, 2, progress.sink());

  EXPECT_EQ(readFile(local("big.bin")), content);
  EXPECT_GE(acceptedLogins() - loginsBefore, 4u) << "one connection per stream";
  expectSteadyProgress(progress.items(), content.size());
  EXPECT_TRUE(partFilesIn(localDir.path()).empty());
}

TEST_F(SftpTransferTest, AFileThatGrowsWhileItDownloadsIsReadToItsEnd) {
  const std::string start = randomBytes(kBigFile);
  const std::string added = randomBytes(3 * 1024 * 1024 + 99);
  writeFile(remote("log"), start);
  testing::ProgressRecorder progress;
  bool grown = false;
  // On the first report with bytes transferred, 3 MiB + 99 bytes are appended once. The download
  // must read on to the new end, giving 11 MiB + 99 in all.
  progress.onItem([&](const SftpProgress& item) {
    if (item.transferred == 0 || grown) return;
    grown = true;
    std::ofstream(remote("log"), std::ios::binary | std::ios::app) << added;
  });

  ops::sftpDownloadParallel("localhost", port, sftp.user(), remote("log"), local("log"), uint8_t{4},
                            20, progress.sink());

  ASSERT_TRUE(grown);
  EXPECT_TRUE(readFile(local("log")) == start + added);
  const uint64_t whole = start.size() + added.size();
  // Totals may rise as the file grows, so only the last item must equal the whole size, and no
  // item may exceed its own total.
  EXPECT_EQ(progress.items().back(), (SftpProgress{whole, whole}));
  for (const auto& item : progress.items()) EXPECT_LE(item.transferred, item.total);
}

TEST_F(SftpTransferTest, ATransferReplacesAnExistingFileWhole) {
  writeFile(remote("same.txt"), "an older and longer text");
  writeFile(local("same.txt"), "new");

  // A three-byte source over a longer target: the result must not keep the old tail.
  ops::sftpUploadParallel("localhost", port, sftp.user(), local("same.txt"), remote("same.txt"),
                          uint8_t{2}, 3, testing::ProgressRecorder().sink());
  EXPECT_EQ(readFile(remote("same.txt")), "new");

  writeFile(remote("same.txt"), "newer");
  ops::sftpDownload("localhost", port, sftp.user(), remote("same.txt"), local("same.txt"));
  EXPECT_EQ(readFile(local("same.txt")), "newer");
}

TEST_F(SftpTransferTest, ACancelledDownloadLeavesTheOldFileInPlace) {
  writeFile(remote("big.bin"), randomBytes(kBigFile));
  writeFile(local("big.bin"), "the good old file");
  testing::ProgressRecorder progress;
  progress.onItem([](const SftpProgress& item) {
    // Cancels id 10, the id the download below runs under, once any bytes have arrived.
    if (item.transferred > 0) ops::sftpCancelTransfer(10);
  });

  const std::string failure = failureOf([&] {
    ops::sftpDownloadParallel("localhost", port, sftp.user(), remote("big.bin"), local("big.bin"),
                              uint8_t{4}, 10, progress.sink());
  });

  EXPECT_EQ(failure, "Transfer cancelled");
  EXPECT_EQ(readFile(local("big.bin")), "the good old file");
  EXPECT_TRUE(partFilesIn(localDir.path()).empty());
  // The last report stays below the full size, so the cancel struck mid-transfer.
  EXPECT_LT(progress.items().back().transferred, kBigFile);
}

// In parallel streams, and in one stream whose close goes behind its writes.
TEST_F(SftpTransferTest, ACancelledUploadLeavesTheOldFileInPlace) {
  struct Case {
    size_t size;
    uint8_t streams;
    uint32_t id;
  };
  // There are two cases: 8 MiB in four streams with id 11, and 1.5 MiB in one stream with id 13.
  // Each case cancels only its own id.
  for (const Case& c : {Case{kBigFile, 4, 11}, Case{1536 * 1024, 1, 13}}) {
    SCOPED_TRACE(c.streams);
    writeFile(local("big.bin"), randomBytes(c.size));
    writeFile(remote("big.bin"), "the good old file");
    testing::ProgressRecorder progress;
    progress.onItem([&](const SftpProgress& item) {
      if (item.transferred > 0) ops::sftpCancelTransfer(c.id);
    });

    const std::string failure = failureOf([&] {
      ops::sftpUploadParallel("localhost", port, sftp.user(), local("big.bin"), remote("big.bin"),
                              c.streams, c.id, progress.sink());
    });

    EXPECT_EQ(failure, "Transfer cancelled");
    EXPECT_EQ(readFile(remote("big.bin")), "the good old file");
    EXPECT_TRUE(partFilesIn(remoteDir.path()).empty());
  }
  // The sessions left work, in step.
  writeFile(local("after.txt"), "after");
  // A plain upload on the same tunnel after both cancels must still succeed.
  ops::sftpUpload("localhost", port, sftp.user(), local("after.txt"), remote("after.txt"));
  EXPECT_EQ(readFile(remote("after.txt")), "after");
}

// A file in one stream is opened, written, given its mode and closed with few waits: the mode
// it ends with is the source's, also where the part file's own mode already matches.
TEST_F(SftpTransferTest, AnUploadInOneStreamKeepsTheSourcesMode) {
  for (const fs::perms mode :
       {fs::perms(0600), fs::perms(0644), fs::perms(0755), fs::perms(0400)}) {
    SCOPED_TRACE(static_cast<int>(mode));
    writeFile(local("script"), "#!/bin/sh\n");
    // The source gets the mode under test before the upload; the remote target already exists with
    // other content.
    fs::permissions(local("script"), mode);
    writeFile(remote("script"), "an older one");

    ops::sftpUpload("localhost", port, sftp.user(), local("script"), remote("script"));

    // Only the permission bits are compared; file type bits are masked off.
    EXPECT_EQ(fs::status(remote("script")).permissions() & fs::perms::mask, mode);
    EXPECT_EQ(readFile(remote("script")), "#!/bin/sh\n");
    EXPECT_TRUE(partFilesIn(remoteDir.path()).empty());
    // Resets the remote mode to 0644 so the next round, for example after 0400, can overwrite the
    // file.
    fs::permissions(remote("script"), fs::perms(0644));
  }
}

TEST_F(SftpTransferTest, ATransferCutOffMidwayLeavesTheOldFileInPlace) {
  writeFile(remote("big.bin"), randomBytes(kBigFile));
  writeFile(local("big.bin"), "the good old file");
  testing::ProgressRecorder progress;
  progress.onItem([](const SftpProgress& item) {
    // Stopping the tunnel mid-transfer makes the failure a connection error, which must differ
    // from both success and a cancel.
    if (item.transferred > 0)
      ops::stopConnection(testing::kProject, testing::kZone, "vm-transfer", 22);
  });

  const std::string failure = failureOf([&] {
    ops::sftpDownloadParallel("localhost", port, sftp.user(), remote("big.bin"), local("big.bin"),
                              uint8_t{4}, 12, progress.sink());
  });

  EXPECT_NE(failure, "(it succeeded)");
  EXPECT_NE(failure, "Transfer cancelled");
  EXPECT_EQ(readFile(local("big.bin")), "the good old file");
  EXPECT_TRUE(partFilesIn(localDir.path()).empty());
}

TEST_F(SftpTransferTest, StalePartFilesOfOursAreRemovedByTheNextTransferIntoTheirFolder) {
  writeFile(remote("down.bin"), "downloaded");
  writeFile(local("up.bin"), "uploaded");
  // An hour-old timestamp marks a leftover as stale rather than possibly belonging to a running
  // transfer.
  const auto hourAgo = fs::file_time_type::clock::now() - std::chrono::hours(1);
  const std::vector<std::pair<std::string, bool>> leftovers{
      {".up.bin.torvane-0123456789abcdef", true},       // stale and ours
      {".other.torvane-00000000deadbeef", true},        // stale and ours, of another file
      {".up.bin.torvane-fedcba9876543210", false},      // ours but recent: maybe running
      {".up.bin.torvane-notours", false},               // not our pattern
      {"up.bin.torvane-0123456789abcdef", false},       // not hidden: not ours
      {".up.bin.torvane-old-0123456789abcdef", false},  // a replaced file moved aside
  };
  struct Case {
    const char* name;
    fs::path dir;
    std::function<void()> transfer;
  };
  const std::vector<Case> cases{
      {"upload", remoteDir.path(),
       [&] {
         ops::sftpUpload("localhost", port, sftp.user(), local("up.bin"), remote("up.bin"));
       }},
      {"download", localDir.path(),
       [&] {
         ops::sftpDownload("localhost", port, sftp.user(), remote("down.bin"), local("down.bin"));
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& [name, stale] : leftovers) {
      writeFile(c.dir / name, "left over");
      // Every leftover except the recent one is backdated an hour; that one keeps its fresh
      // modification time.
      if (stale || name != ".up.bin.torvane-fedcba9876543210") {
        fs::last_write_time(c.dir / name, hourAgo);
      }
    }

    // Only the transfer into this folder runs; no separate cleanup call is made.
    c.transfer();

    for (const auto& [name, stale] : leftovers) {
      // Only entries marked stale must be gone; the recent, non-matching, unhidden and moved-aside
      // names stay.
      EXPECT_EQ(fs::exists(c.dir / name), !stale) << name;
    }
  }
}

TEST_F(SftpTransferTest, AMissingSourceFailsWithoutTouchingTheTarget) {
  writeFile(local("kept.txt"), "kept");

  // A missing remote source fails with text containing `No such file` and leaves the existing
  // local target unchanged.
  EXPECT_NE(failureOf([&] {
              ops::sftpDownload("localhost", port, sftp.user(), remote("missing"),
                                local("kept.txt"));
            }).find("No such file"),
            std::string::npos);
  EXPECT_EQ(readFile(local("kept.txt")), "kept");
  // A missing local source throws NativeErrorException, and no remote file is created.
  EXPECT_THROW(ops::sftpUpload("localhost", port, sftp.user(), local("missing"), remote("x")),
               core::NativeErrorException);
  EXPECT_FALSE(fs::exists(remoteDir / "x"));
}

}  // namespace
}  // namespace torvane::native::sftp
