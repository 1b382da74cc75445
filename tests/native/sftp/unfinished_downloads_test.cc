// The part files that a killed run's downloads left are removed by the next run's start, and
// nothing else is: not those of runs still alive, nor files that no run of ours noted.
#include "native/src/sftp/unfinished_downloads.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/fixtures/support/child_process.h"
#include "tests/fixtures/support/file_text.h"
#include "tests/fixtures/support/isolated_environment.h"
#include "tests/fixtures/support/temp_dir.h"

namespace torvane::native::sftp {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A run in the middle of a download to `target`, and the path of its part file.
struct DownloadingRun {
  explicit DownloadingRun(const fs::path& target) : process({PART_FILE_AND_WAIT, target.string()}) {
    partFile = process.readStdoutLine(60s).value_or("");
  }
  fixtures::ChildProcess process;
  std::string partFile;
};

TEST(UnfinishedDownloads, TheNextStartRemovesOnlyWhatKilledRunsLeft) {
  const fixtures::IsolatedEnvironment env;
  const fixtures::TempDir downloads{"torvane-downloads"};
  fixtures::writeFile(downloads / "disk.iso", "the user's older copy");
  DownloadingRun killed(downloads / "disk.iso");
  DownloadingRun alive(downloads / "other.iso");
  ASSERT_TRUE(fs::exists(killed.partFile)) << killed.process.stderrText();
  ASSERT_TRUE(fs::exists(alive.partFile)) << alive.process.stderrText();
  killed.process.sendSignal(SIGKILL);
  ASSERT_TRUE(killed.process.waitForExit(30s));
  // A part file's name that no run noted, and a dead run's list that names what is no part file.
  const fs::path unnoted = downloads / ".disk.iso.torvane-0123456789abcdef";
  fixtures::writeFile(unnoted, "unknown");
  fixtures::writeFile(downloads / "precious.txt", "the user's");
  fs::create_directory(downloads / ".dir.torvane-fedcba9876543210");
  std::ofstream(env.cacheHome() / "torvane/downloads/999999999.1-downloads", std::ios::binary)
      << (downloads / "precious.txt").string() << '\0'
      << (downloads / ".dir.torvane-fedcba9876543210").string() << '\0';

  EXPECT_EQ(removeUnfinishedDownloadsOfEndedRuns(), 1u);

  EXPECT_FALSE(fs::exists(killed.partFile));
  EXPECT_TRUE(fs::exists(alive.partFile)) << "its run is still downloading";
  EXPECT_TRUE(fs::exists(unnoted));
  EXPECT_EQ(fixtures::readFile(downloads / "precious.txt"), "the user's");
  EXPECT_TRUE(fs::is_directory(downloads / ".dir.torvane-fedcba9876543210"));
  EXPECT_EQ(fixtures::readFile(downloads / "disk.iso"), "the user's older copy");
  EXPECT_FALSE(fs::exists(env.cacheHome() / "torvane/downloads/999999999.1-downloads"));
  EXPECT_EQ(removeUnfinishedDownloadsOfEndedRuns(), 0u) << "each list is acted on once";
}

}  // namespace
}  // namespace torvane::native::sftp
