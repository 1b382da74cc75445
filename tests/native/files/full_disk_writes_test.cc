// A file the native core writes that meets a full disk fails with the system's reason, and leaves
// no half-written file behind.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "native/generated/handlers.h"
#include "native/src/core/native_errors.h"
#include "native/src/host_keys/host_key_pins.h"
#include "native/src/launches/connection_files.h"
#include "native/src/logging/native_log.h"
#include "native/src/ssh_keys/user_key.h"
#include "tests/fixtures/support/full_filesystem.h"
#include "tests/fixtures/support/isolated_environment.h"

namespace torvane::native::files {
namespace {

namespace fs = std::filesystem;
using ::testing::AllOf;
using ::testing::HasSubstr;
using ::testing::ThrowsMessage;

// Counts the regular files anywhere below `dir`, so the test can tell whether a failed write left
// a file behind. Each entry adds the bool from `is_regular_file()` as 0 or 1, so directories, such
// as the folders the setup creates, are not counted.
size_t filesIn(const fs::path& dir) {
  size_t count = 0;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) count += entry.is_regular_file();
  return count;
}

// Every location a write uses is pointed into the small file system, so that each of the four
// writes below lands on the disk that will be full.
TEST(FullDiskWrites, EachWriteNamesTheSystemsReasonAndKeepsNoHalfFile) {
  fixtures::IsolatedEnvironment env;
  const fixtures::FullFilesystem disk;
  // Without the mount there is no full disk to write to, so the test is skipped rather than
  // failed.
  if (!disk.mounted()) GTEST_SKIP() << "mounting a small file system takes root";
  env.setVariable("HOME", disk.path() / "home");
  env.setVariable("XDG_DOWNLOAD_DIR", disk.path() / "downloads");
  env.setVariable("XDG_CACHE_HOME", disk.path() / "cache");
  env.setVariable("XDG_DATA_HOME", disk.path() / "data");
  logging::initLogging();
  logging::logInfo("a line to export");
  // This first call makes the user key. Deleting its public half afterwards means the later
  // `ensureUserKey` call in the cases has to write that file again, onto the full disk.
  const ssh_keys::UserKey key = ssh_keys::ensureUserKey("jane");
  fs::remove(key.publicKeyFile);
  fs::create_directories(disk.path() / "downloads");
  // Called once while there is still space, before the connection-file case runs on the full disk.
  launches::connectionFileDirectory();
  // Two pinned VMs: forgetting one writes the other's pin anew (an empty file needs no space).
  const std::string vm = host_keys::hostKeyAlias("project-one", "europe-west1-b", "vm-one");
  const ssh_keys::PublicKey hostKey{
      "ssh-ed25519", "AAAAC3NzaC1lZDI1NTE5AAAAIIPd8lonG772FzWJzuVeNoQ3rTk/3Pipu9A60NqpHFXQ"};
  host_keys::verifyHostKey(vm, hostKey);
  host_keys::verifyHostKey(host_keys::hostKeyAlias("project-two", "europe-west1-b", "vm-one"),
                           hostKey);
  // The baseline is taken after filling, so that only files left behind by the failing writes can
  // change the count.
  disk.fill();
  const size_t filesBefore = filesIn(disk.path());
  struct Case {
    const char* name;
    std::string written;  // the file, or the folder it goes into
    std::function<void()> write;
  };
  // Each `written` is matched as a substring of the message. For the log export this is only the
  // start of the file name, since the exported file's full name is longer.
  const std::vector<Case> cases{
      {"log export", (disk.path() / "downloads/torvane-logs-").string(),
       [] {
         ops::exportLogsToFile();
       }},
      {"connection file", launches::connectionFileDirectory().string(),
       [] {
         launches::writeConnectionFile("vm-1", ".rdp", "full address:s:localhost:3389\n");
       }},
      {"public key", key.publicKeyFile.string(),
       [] {
         ssh_keys::ensureUserKey("jane");
       }},
      {"host key pins", host_keys::pinnedHostKeysFile().string(),
       [&vm] {
         host_keys::forgetHostKeys(vm);
       }},
  };
  for (const auto& c : cases) {
    // Each write must throw a `NativeErrorException` whose message names the path and ends with
    // the system's reason. The streamed `name` tells which case failed.
    EXPECT_THAT(c.write, ThrowsMessage<core::NativeErrorException>(
                             AllOf(HasSubstr("Cannot write " + c.written),
                                   HasSubstr(": No space left on device"))))
        << c.name;
    // An unchanged count means any partly written or temporary file was removed after the failure.
    EXPECT_EQ(filesIn(disk.path()), filesBefore) << c.name << " left a file";
  }
}

}  // namespace
}  // namespace torvane::native::files
