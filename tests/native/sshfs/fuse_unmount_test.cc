// Unmounting through a stand-in fusermount3 that is busy for a while, the waits counted instead of
// slept.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "native/src/sshfs/fuse_unmount.h"
#include "tests/fixtures/support/test_env.h"

namespace torvane::native::sshfs {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

class FuseUnmountTest : public ::testing::Test {
 protected:
  // A fusermount3 that answers as the real one does for a busy mount `busyTimes` times, then
  // unmounts; or always says `otherwise` when that is given.
  void installFusermount(int busyTimes, const std::string& otherwise = "") {
    // The script keeps no state other than the calls file: the busy count is the number of lines
    // in that file. With busyTimes 2, calls one and two fail with the busy message, and the third
    // call sees three lines and exits 0.
    const fs::path program = env.binDir() / "fusermount3";
    std::ofstream(program)
        << "#!/bin/sh\n"
        << "echo \"$*\" >> '" << calls().string() << "'\n"
        << (otherwise.empty() ? "" : "echo '" + otherwise + "' >&2\nexit 1\n") << "n=$(wc -l < '"
        << calls().string() << "')\n"
        << "[ \"$n\" -gt " << busyTimes << " ] && exit 0\n"
        << "for last; do :; done\necho \"fusermount3: failed to unmount $last: Device or resource "
           "busy\" >&2\nexit 1\n";
    // Sets owner read, write and execute so the script can be run as fusermount3 from this
    // environment's bin directory.
    fs::permissions(program, fs::perms::owner_all);
  }
  fs::path calls() const { return env.path("fusermount-calls"); }
  std::vector<std::string> callsMade() const {
    std::vector<std::string> lines;
    std::ifstream in(calls());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  // Three waits of 100, 200 and 400 ms are recorded instead of slept. Tests can then check which
  // delays fuseUnmount asked for without really pausing.
  UnmountRetry counted() {
    UnmountRetry retry;
    retry.waits = {milliseconds(100), milliseconds(200), milliseconds(400)};
    retry.wait = [this](milliseconds delay) {
      waited.push_back(delay);
    };
    return retry;
  }

  // Its own bin directory, not the shared one of the fake gcloud.
  fixtures::IsolatedEnvironment env{{.onlyPrograms = std::vector<std::string>{"wc"}}};
  // Filled in call order by the wait hook of counted().
  std::vector<milliseconds> waited;
};

TEST_F(FuseUnmountTest, AMountBusyForAMomentIsUnmountedOnALaterTry) {
  installFusermount(2);

  // An empty string means the unmount succeeded. Two busy answers take two waits, and a third call
  // then succeeds, so only 100 and 200 ms are asked for.
  EXPECT_EQ(fuseUnmount("/home/me/gcp-mounts/vm-1", false, counted()), "");

  EXPECT_EQ(callsMade(), std::vector<std::string>(3, "-u /home/me/gcp-mounts/vm-1"));
  EXPECT_EQ(waited, (std::vector<milliseconds>{milliseconds(100), milliseconds(200)}));
}

TEST_F(FuseUnmountTest, AMountThatStaysBusyIsReportedWithWhatHoldsIt) {
  installFusermount(100);

  const std::string said = fuseUnmount("/home/me/gcp-mounts/vm-1", false, counted());

  // With busyTimes 100, every call fails. Once the three waits are used up, the result carries
  // fusermount3's own message.
  EXPECT_EQ(callsMade().size(), 4u) << "one try, and one after each wait";
  EXPECT_EQ(waited.size(), 3u);
  EXPECT_NE(said.find("failed to unmount /home/me/gcp-mounts/vm-1: Device or resource busy"),
            std::string::npos)
      << said;
  // No process holds the path in this test, so the explanation says that nothing of this user is
  // open there.
  EXPECT_NE(said.find("it stayed in use: no program of this user has a file or folder open there"),
            std::string::npos)
      << said;
}

TEST_F(FuseUnmountTest, AnotherFailureIsReportedAtOnce) {
  installFusermount(0, "fusermount3: entry for /m not found in /etc/mtab");

  EXPECT_EQ(fuseUnmount("/m", false, counted()),
            "fusermount3: entry for /m not found in /etc/mtab");
  // A failure that is not the busy message is returned as it stands, after one call and no wait.
  EXPECT_EQ(callsMade().size(), 1u);
  EXPECT_TRUE(waited.empty());
}

TEST_F(FuseUnmountTest, ALazyUnmountIsAskedOnce) {
  installFusermount(0);

  EXPECT_EQ(fuseUnmount("/m", true, counted()), "");
  // A lazy unmount adds -z after -u.
  EXPECT_EQ(callsMade(), std::vector<std::string>{"-u -z /m"});
}

TEST(MountHoldersTest, AProgramWithAFileOrItsWorkingFolderThereIsNamed) {
  const fixtures::TempDir dir("torvane-held");
  std::ofstream(dir.path() / "notes.txt") << "kept open";
  // The shell changes into the folder and execs sleep with descriptor 3 open on notes.txt. The
  // sleeping process therefore has both its working folder and a file inside the folder.
  fixtures::ChildProcess shell(
      {"sh", "-c", "cd \"$0\" && exec sleep 600 3< notes.txt", dir.path().string()});
  const std::string pid = std::to_string(shell.pid());
  std::string said;
  // The child starts asynchronously, so holdersOf is polled until it reports both the pid and the
  // file.
  ASSERT_TRUE(fixtures::waitUntil([&] {
    said = holdersOf(dir.path().string());
    return said.find("(pid " + pid + ")") != std::string::npos &&
           said.find("notes.txt") != std::string::npos;
  })) << said;

  EXPECT_NE(said.find("sleep (pid " + pid + ") has its working folder and " +
                      (dir.path() / "notes.txt").string() + " open there"),
            std::string::npos)
      << said;
  // A sibling path that only shares the folder's name as a prefix is not treated as inside it.
  EXPECT_EQ(holdersOf(dir.path().string() + "-other"), "") << "a neighbour's name is not inside";
}

}  // namespace
}  // namespace torvane::native::sshfs
