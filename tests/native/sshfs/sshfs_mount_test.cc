// Real SSHFS mounts of the test sshd through a tunnel, checked in the kernel's mount list.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <vector>

#include "native/generated/handlers.h"
#include "native/src/core/native_errors.h"
#include "native/src/process/process_runner.h"
#include "native/src/sshfs/mount_info.h"
#include "tests/native/sftp/sftp_test_environment.h"

namespace torvane::native::sshfs {
namespace {

namespace fs = std::filesystem;
using testing::kProject;
using testing::kZone;

// The same option values that the mount_and_wait helper passes, so mounts made here and mounts
// made by that other run are made alike.
const SshfsMountOptions kDialogDefaults{false, true, true,         true,        15,
                                        false, true, std::nullopt, std::nullopt};

class SshfsMountTest : public ::testing::Test {
 protected:
  // One sshd is shared by the whole suite. It is created before any fixture is built, because each
  // fixture's sftp member dereferences it.
  static void SetUpTestSuite() { sshd = new fixtures::SshdServer(); }
  static void TearDownTestSuite() {
    delete sshd;
    sshd = nullptr;
  }
  // Tests are skipped where sshfs or /dev/fuse is missing. Otherwise a tunnel to vm-mount is
  // opened, and the remote folder gets hello.txt for mounts to read.
  void SetUp() override {
    if (!process::findOnPath("sshfs") || !fs::exists("/dev/fuse"))
      GTEST_SKIP() << "sshfs or FUSE is not installed";
    port = sftp.openTunnel("vm-mount");
    testing::writeFile(remoteDir / "hello.txt", "hello through sshfs");
  }
  // Unmounts everything after each test so that no mount of this process carries into the next
  // test.
  void TearDown() override { ops::sshfsUnmountAll(); }

  // Always mounts remoteDir of vm-mount; only the user, the local folder and the tunnel port vary.
  MountResult mount(const std::string& user, const std::string& localPath, uint16_t tunnelPort) {
    return ops::sshfsMount(kProject, kZone, "vm-mount", user, remoteDir.path().string(), localPath,
                           tunnelPort, kDialogDefaults);
  }

  static fixtures::SshdServer* sshd;
  testing::SftpTestEnvironment sftp{*sshd};
  fixtures::TempDir remoteDir{"torvane-remote"};
  fixtures::TempDir localDir{"torvane-mounts"};
  // The local end of the tunnel opened in SetUp.
  uint16_t port = 0;
};

fixtures::SshdServer* SshfsMountTest::sshd = nullptr;

// `fusermount3 -u` in a terminal, tried again while the mount is busy: on a desktop something
// looks into every new mount (gvfs's trash, for one) and holds it for a moment.
bool unmountAsTheUserWould(const std::string& mountPoint) {
  // Runs fusermount3 -u repeatedly, for up to 60 seconds, until it exits 0. Returns false if it
  // never does.
  return fixtures::waitUntil(
      [&] {
        return process::runProcess({"fusermount3", "-u", mountPoint}).exitCode == 0;
      },
      std::chrono::seconds(60));
}

TEST_F(SshfsMountTest, MountsTheVmsDirectoryAndUnmountsIt) {
  const std::string mountPoint = (localDir / "vm-mount-home").string();

  const MountResult result = mount(sftp.user(), mountPoint, port);

  ASSERT_TRUE(result.success) << result.error.value_or("");
  EXPECT_EQ(result.mountPoint, mountPoint);
  EXPECT_TRUE(sshfsMountedAt(mountPoint));
  EXPECT_EQ(testing::readFile(fs::path(mountPoint) / "hello.txt"), "hello through sshfs");
  // The mount list holds exactly this mount. adopted is false because this process made it.
  const auto mounts = ops::refreshSshfsMountStatus();
  ASSERT_EQ(mounts->size(), 1u);
  EXPECT_EQ(mounts->front().instanceName, "vm-mount");
  EXPECT_EQ(mounts->front().localPath, mountPoint);
  EXPECT_EQ(mounts->front().tunnelPort, port);
  EXPECT_EQ(mounts->front().id, result.mount->id);
  EXPECT_FALSE(mounts->front().stale);
  EXPECT_FALSE(mounts->front().adopted) << "this run made it";

  // Unmounting by path must both end the kernel mount and remove the mount from the list.
  const UnmountResult unmounted = ops::sshfsUnmount(mountPoint);

  EXPECT_TRUE(unmounted.success) << unmounted.error.value_or("");
  EXPECT_EQ(unmounted.mountPoint, mountPoint);
  EXPECT_FALSE(anythingMountedAt(mountPoint));
  EXPECT_TRUE(ops::refreshSshfsMountStatus()->empty());
}

TEST_F(SshfsMountTest, AnOsLoginVmIsMountedUnderTheNameItsProfileGives) {
  // With OS Login on, the user "ada" given below is replaced by the name from the profile, which
  // is sftp.user().
  sftp.useOsLogin("ada.mount@example.com");
  const uint16_t osLoginPort = sftp.openTunnel("vm-os-login-mount");
  const std::string mountPoint = (localDir / "os-login").string();

  const MountResult result =
      ops::sshfsMount(kProject, kZone, "vm-os-login-mount", "ada", remoteDir.path().string(),
                      mountPoint, osLoginPort, kDialogDefaults);

  ASSERT_TRUE(result.success) << result.error.value_or("");
  EXPECT_EQ(testing::readFile(fs::path(mountPoint) / "hello.txt"), "hello through sshfs");
  EXPECT_EQ(result.mount->username, sftp.user());
  const auto mounts = ops::refreshSshfsMountStatus();
  ASSERT_EQ(mounts->size(), 1u);
  EXPECT_EQ(mounts->front().username, sftp.user());
}

TEST_F(SshfsMountTest, AMountGoneBehindItsBackIsDroppedFromTheList) {
  const std::string mountPoint = (localDir / "gone").string();
  ASSERT_TRUE(mount(sftp.user(), mountPoint, port).success);
  // The mount is ended outside the application, and refreshing the status notices that and drops
  // it.
  ASSERT_TRUE(unmountAsTheUserWould(mountPoint));

  EXPECT_TRUE(ops::refreshSshfsMountStatus()->empty());
}

TEST_F(SshfsMountTest, AnOptionLikeUserIsRefusedBeforeAnythingRuns) {
  const std::string mountPoint = (localDir / "injected").string();

  // A user name that looks like an ssh option must be rejected before any command runs. Neither
  // the file that ProxyCommand would touch nor the mount folder may appear.
  const MountResult result =
      mount("-oProxyCommand=touch " + (localDir / "owned").string(), mountPoint, port);

  EXPECT_FALSE(result.success);
  EXPECT_NE(result.error.value_or("").find("Invalid user name"), std::string::npos)
      << result.error.value_or("");
  EXPECT_EQ(result.mountPoint, mountPoint);
  EXPECT_FALSE(fs::exists(localDir / "owned"));
  EXPECT_FALSE(fs::exists(mountPoint));
}

TEST_F(SshfsMountTest, AMountNeedsATunnelToTheVmsPort22) {
  // The sshd's own port is not a tunnel this application opened, so the mount is refused with "No
  // tunnel".
  const MountResult result = mount(sftp.user(), (localDir / "no-tunnel").string(), sshd->port());

  EXPECT_FALSE(result.success);
  EXPECT_NE(result.error.value_or("").find("No tunnel"), std::string::npos)
      << result.error.value_or("");
}

TEST_F(SshfsMountTest, OnlyTheApplicationsOwnMountsAreUnmounted) {
  // /proc is mounted, but not by this application, so it is refused and stays mounted.
  const UnmountResult result = ops::sshfsUnmount("/proc");

  EXPECT_FALSE(result.success);
  EXPECT_TRUE(result.error.has_value());
  EXPECT_TRUE(anythingMountedAt("/proc"));
}

// Releases a mount that a failed test would leave behind.
struct LazyUnmountAtEnd {
  // Lazily unmounts a mount that is still present, so a failed ASSERT does not leave a live mount
  // under localDir for later tests.
  ~LazyUnmountAtEnd() {
    if (sshfsMountedAt(mountPoint)) process::runProcess({"fusermount3", "-uz", mountPoint});
  }
  std::string mountPoint;
};

TEST_F(SshfsMountTest, TheMountOfAKilledRunIsListedAndUnmountedByTheNextOne) {
  const std::string mountPoint = (localDir / "left-behind").string();
  const LazyUnmountAtEnd release{mountPoint};
  // The mount's name in the kernel's list keeps blanks, commas and colons of the path.
  const fs::path remote = remoteDir / "shared, with: odd @ names";
  fs::create_directories(remote);
  // MOUNT_AND_WAIT names the helper program that mounts the folder, prints "mounted <port>" and
  // then pauses. Its mount outlives it.
  fixtures::ChildProcess otherRun(
      {MOUNT_AND_WAIT, "vm-left", sftp.user(), remote.string(), mountPoint});
  const auto said = otherRun.readStdoutLine(std::chrono::seconds(60));
  ASSERT_TRUE(said && said->starts_with("mounted ")) << said.value_or("") << otherRun.stderrText();
  // substr(8) skips "mounted " and leaves the tunnel port of the other run.
  const auto otherPort = static_cast<uint16_t>(std::stoi(said->substr(8)));
  ASSERT_TRUE(sshfsMountedAt(mountPoint));
  // While the other run is alive, its mount is not listed by this one.
  EXPECT_TRUE(ops::refreshSshfsMountStatus()->empty()) << "the other run is alive: not ours";

  // SIGKILL gives the other run no chance to unmount or clean up.
  otherRun.sendSignal(SIGKILL);
  ASSERT_TRUE(otherRun.waitForExit(std::chrono::seconds(30)));

  // After the kill, the mount is listed. Its instance, project, zone, remote path, user and port
  // are all recovered, and the odd characters in the remote path survive.
  const auto mounts = ops::refreshSshfsMountStatus();
  ASSERT_EQ(mounts->size(), 1u);
  const SshfsMount& left = mounts->front();
  EXPECT_EQ(left.localPath, mountPoint);
  EXPECT_EQ(left.instanceName, "vm-left");
  EXPECT_EQ(left.projectId, kProject);
  EXPECT_EQ(left.zone, kZone);
  EXPECT_EQ(left.remotePath, remote.string());
  EXPECT_EQ(left.username, sftp.user());
  EXPECT_EQ(left.tunnelPort, otherPort);
  EXPECT_TRUE(left.stale) << "its tunnel ended with the run";
  EXPECT_TRUE(left.adopted) << "the ended run made it";
  // unmountAll returns nothing and leaves the adopted mount in place. Only an unmount by path ends
  // it.
  EXPECT_TRUE(ops::sshfsUnmountAll()->empty()) << "unmounting all ends what this run mounted";
  EXPECT_TRUE(sshfsMountedAt(mountPoint));

  const UnmountResult unmounted = ops::sshfsUnmount(mountPoint);
  EXPECT_TRUE(unmounted.success) << unmounted.error.value_or("");
  EXPECT_FALSE(anythingMountedAt(mountPoint));
  EXPECT_TRUE(ops::refreshSshfsMountStatus()->empty());
}

TEST_F(SshfsMountTest, AMountWhoseTunnelEndedIsStaleAndUnmountsWhileItIsStillOpen) {
  const std::string mountPoint = (localDir / "stale").string();
  const LazyUnmountAtEnd release{mountPoint};
  ASSERT_TRUE(mount(sftp.user(), mountPoint, port).success);
  // A program still in the folder, as a file manager or a shell left there would be.
  const int held = ::open(mountPoint.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // A negative descriptor means the folder could not be opened, so the test stops there.
  ASSERT_GE(held, 0);

  // Ending the connection closes the tunnel under the mount, which makes the mount stale.
  ops::stopConnection(kProject, kZone, "vm-mount", 22);

  const auto mounts = ops::refreshSshfsMountStatus();
  ASSERT_EQ(mounts->size(), 1u);
  EXPECT_TRUE(mounts->front().stale);
  // The unmount has to succeed while the descriptor is still open. The descriptor is closed only
  // afterwards.
  const UnmountResult unmounted = ops::sshfsUnmount(mountPoint);
  ::close(held);
  EXPECT_TRUE(unmounted.success) << unmounted.error.value_or("");
  EXPECT_FALSE(anythingMountedAt(mountPoint));
  EXPECT_TRUE(ops::refreshSshfsMountStatus()->empty());
}

TEST_F(SshfsMountTest, OnlyAnEmptyFolderOfTheUsersOwnIsMountedOn) {
  const fs::path full = localDir / "full";
  fs::create_directory(full);
  testing::writeFile(full / "notes.txt", "kept in view");
  testing::writeFile(localDir / "a-file", "not a folder");
  fs::create_directory(localDir / "empty");
  fs::create_directory_symlink(localDir / "empty", localDir / "link-to-empty");
  struct Case {
    std::string path;
    const char* reason;
  };
  std::vector<Case> cases{
      {full.string(), "the folder is not empty"},
      {(localDir / "a-file").string(), "it is not a folder"},
      {(localDir / "link-to-empty").string(), "it is a symbolic link"},
      {"/etc", ::getuid() == 0 ? "the folder is not empty" : "the folder is not yours"},
      {sftp.env().home().string(), "the folder is not empty"},
  };
  // Makes the home folder non-empty so that the home case fails on emptiness.
  testing::writeFile(sftp.env().home() / "kept.txt", "in the home folder");
  // Only root can hand a folder to uid and gid 65534, so this case runs only as root.
  if (::getuid() == 0) {
    fs::create_directory(localDir / "someone-elses");
    ASSERT_EQ(::chown((localDir / "someone-elses").c_str(), 65534, 65534), 0);
    cases.push_back({(localDir / "someone-elses").string(), "the folder is not yours"});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);

    const MountResult result = mount(sftp.user(), c.path, port);

    EXPECT_FALSE(result.success);
    EXPECT_NE(result.error.value_or("").find("Cannot mount on " + c.path + ": " + c.reason),
              std::string::npos)
        << result.error.value_or("");
    EXPECT_FALSE(sshfsMountedAt(c.path));
  }
  // A refused mount leaves the folder's contents untouched.
  EXPECT_EQ(testing::readFile(full / "notes.txt"), "kept in view");
  // An empty folder the user owns is accepted, so the refusals above come from the checks rather
  // than from a broken mount.
  EXPECT_TRUE(mount(sftp.user(), (localDir / "empty").string(), port).success)
      << "an empty folder of the user's is taken";
}

TEST_F(SshfsMountTest, UnmountAllEndsEveryMount) {
  ASSERT_TRUE(mount(sftp.user(), (localDir / "one").string(), port).success);
  ASSERT_TRUE(mount(sftp.user(), (localDir / "two").string(), port).success);

  // Both mounts are ended, and one result is returned for each of them.
  const auto results = ops::sshfsUnmountAll();

  ASSERT_EQ(results->size(), 2u);
  EXPECT_TRUE((*results)[0].success && (*results)[1].success);
  EXPECT_FALSE(sshfsMountedAt((localDir / "one").string()));
  EXPECT_FALSE(sshfsMountedAt((localDir / "two").string()));
}

TEST_F(SshfsMountTest, AMountBusyForAMomentIsUnmountedOnceItIsFree) {
  const std::string mountPoint = (localDir / "busy-a-moment").string();
  const LazyUnmountAtEnd release{mountPoint};
  ASSERT_TRUE(mount(sftp.user(), mountPoint, port).success);
  // Something looking into the new mount, as a desktop's trash or file manager does.
  fixtures::ChildProcess looker({"sh", "-c", "cd \"$0\" && exec sleep 600", mountPoint});
  // The child's working folder, read through /proc. The test waits until the child is really
  // inside the mount.
  const fs::path cwd = "/proc/" + std::to_string(looker.pid()) + "/cwd";
  ASSERT_TRUE(fixtures::waitUntil([&] {
    std::error_code error;
    return fs::read_symlink(cwd, error) == fs::path(mountPoint);
  }));
  // The real fusermount3, each of its runs counted.
  const fs::path bin = sftp.env().path("bin-fusermount");
  fs::create_directories(bin);
  const fs::path runs = sftp.env().path("fusermount-runs");
  std::ofstream(bin / "fusermount3")
      << "#!/bin/sh\necho run >> '" << runs.string() << "'\nexec /usr/bin/fusermount3 \"$@\"\n";
  fs::permissions(bin / "fusermount3", fs::perms::owner_all);
  // Putting the wrapper folder first on PATH makes the unmount find the wrapper before the real
  // program.
  sftp.env().setVariable("PATH", bin.string() + ":" + std::getenv("PATH"));
  // Counts the wrapper's runs from the lines in the runs file. A file that is missing counts as 0.
  const auto runsSoFar = [&] {
    std::ifstream in(runs);
    size_t lines = 0;
    for (std::string line; std::getline(in, line);) ++lines;
    return lines;
  };

  // The unmount runs on another thread so that this one can free the mount while the unmount is
  // retrying.
  auto unmounting = std::async(std::launch::async, [&] { return ops::sshfsUnmount(mountPoint); });
  // A second run means the first found the mount busy: the looker goes now.
  ASSERT_TRUE(fixtures::waitUntil([&] { return runsSoFar() >= 2; })) << "no second try";
  looker.sendSignal(SIGKILL);
  // Waits for the unmount's retries, which succeed once the looker is gone.
  const UnmountResult unmounted = unmounting.get();

  EXPECT_TRUE(unmounted.success) << unmounted.error.value_or("");
  EXPECT_FALSE(anythingMountedAt(mountPoint));
  EXPECT_TRUE(ops::refreshSshfsMountStatus()->empty());
}

TEST_F(SshfsMountTest, AMountThatStaysInUseIsKeptAndWhatHoldsItIsNamed) {
  const std::string mountPoint = (localDir / "in-use").string();
  const LazyUnmountAtEnd release{mountPoint};
  ASSERT_TRUE(mount(sftp.user(), mountPoint, port).success);
  // A shell left in the folder, as a terminal's would be.
  fixtures::ChildProcess shell({"sh", "-c", "cd \"$0\" && exec sleep 600", mountPoint});
  const fs::path cwd = "/proc/" + std::to_string(shell.pid()) + "/cwd";
  ASSERT_TRUE(fixtures::waitUntil([&] {
    std::error_code error;
    return fs::read_symlink(cwd, error) == fs::path(mountPoint);
  }));

  // The shell keeps the mount busy for the whole retry period, so the unmount fails.
  const UnmountResult held = ops::sshfsUnmount(mountPoint);

  EXPECT_FALSE(held.success);
  const std::string said = held.error.value_or("");
  // The error carries the busy message and names the sleep process and its pid as the holder.
  EXPECT_NE(said.find("busy"), std::string::npos) << said;
  EXPECT_NE(said.find("sleep (pid " + std::to_string(shell.pid()) +
                      ") has its working folder open there"),
            std::string::npos)
      << said;
  EXPECT_TRUE(sshfsMountedAt(mountPoint));
  EXPECT_EQ(ops::refreshSshfsMountStatus()->size(), 1u) << "a mount not unmounted stays listed";

  // Once the holder has exited, the same unmount succeeds.
  shell.sendSignal(SIGKILL);
  ASSERT_TRUE(shell.waitForExit(std::chrono::seconds(30)));
  const UnmountResult freed = ops::sshfsUnmount(mountPoint);
  EXPECT_TRUE(freed.success) << freed.error.value_or("");
  EXPECT_FALSE(anythingMountedAt(mountPoint));
}

TEST_F(SshfsMountTest, AMountOpensInTheFileManager) {
  const fs::path bin = sftp.env().path("bin-file-manager");
  fs::create_directories(bin);
  const fs::path record = sftp.env().path("opened");
  // The fake xdg-open writes its first argument to the record file, so the test can see which path
  // was opened.
  std::ofstream(bin / "xdg-open") << "#!/bin/sh\necho \"$1\" > " << record.string() << "\n";
  fs::permissions(bin / "xdg-open", fs::perms::owner_all);
  sftp.env().setVariable("PATH", bin.string() + ":" + std::getenv("PATH"));
  const std::string mountPoint = (localDir / "shown").string();
  const MountResult result = mount(sftp.user(), mountPoint, port);
  ASSERT_TRUE(result.success) << result.error.value_or("");

  // The mount is opened by its id from the mount result.
  ops::openSshfsMountInFileManager(result.mount->id, std::nullopt);

  // The test polls until the record file has content, rather than assuming it was written by the
  // time the call returns.
  ASSERT_TRUE(fixtures::waitUntil([&] { return fs::exists(record) && fs::file_size(record) > 0; }));
  EXPECT_EQ(testing::readFile(record), mountPoint + "\n");
  // An unknown mount id is refused with an exception.
  EXPECT_THROW(ops::openSshfsMountInFileManager("no-such-mount", std::nullopt),
               core::NativeErrorException);
  const auto managers = ops::getAvailableFileManagers();
  ASSERT_FALSE(managers->empty());
  // With the fake xdg-open first on PATH, xdg-open is the first manager listed.
  EXPECT_EQ(managers->front().program(), "xdg-open");
}

}  // namespace
}  // namespace torvane::native::sshfs
