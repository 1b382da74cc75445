// The parts of a mount that need no server: the command line, the mount list, the mount point.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "native/src/core/native_errors.h"
#include "native/src/sshfs/mount_info.h"
#include "native/src/sshfs/mount_point.h"
#include "native/src/sshfs/mount_source.h"
#include "native/src/sshfs/sshfs_command.h"
#include "tests/fixtures/support/test_env.h"

namespace torvane::native::sshfs {
namespace {

// This fully filled command is shared by the tests below. Each test copies it and changes one
// field, so a failure points at that field. Its options are the set that the first test expects to
// find on the command line.
SshfsCommand command() {
  SshfsCommand c;
  c.program = "/usr/bin/sshfs";
  c.user = "jane";
  c.address = "127.0.0.1";
  c.port = 40022;
  c.remotePath = "/home/jane";
  c.localPath = "/home/me/gcp-mounts/vm-1";
  c.options =
      SshfsMountOptions{false, true, true, true, 15, false, true, std::nullopt, std::nullopt};
  c.identityFile = "/home/me/.ssh/google_compute_engine";
  c.knownHostsFile = "/home/me/.local/share/com.torvane/ssh_known_hosts";
  c.hostKeyAlias = "p1/z1/vm-1";
  c.source = "torvane:4242.77:p1/z1/vm-1:40022:jane@/home/jane";
  return c;
}

// Matches option only as the value of a "-o" pair. The loop stops one short of the end so that
// argv[i + 1] always exists, and a lone "-o" at the end matches nothing.
bool hasOption(const std::vector<std::string>& argv, const std::string& option) {
  for (size_t i = 0; i + 1 < argv.size(); ++i) {
    if (argv[i] == "-o" && argv[i + 1] == option) return true;
  }
  return false;
}

TEST(SshfsCommandTest, BuildsTheMountFromItsOptions) {
  const auto argv = sshfsArguments(command());

  // The first five arguments come in a fixed order: the program, user@address:remotePath, the
  // local path, then "-p" and the port.
  EXPECT_EQ(std::vector<std::string>(argv.begin(), argv.begin() + 5),
            (std::vector<std::string>{"/usr/bin/sshfs", "jane@127.0.0.1:/home/jane",
                                      "/home/me/gcp-mounts/vm-1", "-p", "40022"}));
  // Each expected option must appear as its own "-o" pair. The fsname value is the command's
  // source string, unchanged.
  for (const std::string option :
       {"reconnect", "Compression=yes", "dir_cache=yes", "ServerAliveInterval=15",
        "StrictHostKeyChecking=yes", "HostKeyAlias=p1/z1/vm-1",
        "IdentityFile=/home/me/.ssh/google_compute_engine", "BatchMode=yes",
        "fsname=torvane:4242.77:p1/z1/vm-1:40022:jane@/home/jane"}) {
    EXPECT_TRUE(hasOption(argv, option)) << option;
  }
  // The shared command is read-write, so no "ro" option may appear.
  EXPECT_FALSE(hasOption(argv, "ro"));
}

TEST(SshfsCommandTest, TurnedOffOptionsAreLeftOutOrSaidNo) {
  auto c = command();
  // Read-only is turned on, the next three switches are turned off and the interval is 0.
  c.options =
      SshfsMountOptions{true, false, false, false, 0, false, true, std::nullopt, std::nullopt};
  const auto argv = sshfsArguments(c);

  // Read-only becomes a bare "ro". The compression and directory-cache switches are written with
  // "=no", and reconnect is left out entirely.
  EXPECT_TRUE(hasOption(argv, "ro"));
  EXPECT_TRUE(hasOption(argv, "Compression=no"));
  EXPECT_TRUE(hasOption(argv, "dir_cache=no"));
  EXPECT_FALSE(hasOption(argv, "reconnect"));
  // An interval of 0 is not passed on; the argument builder puts 15 in its place.
  EXPECT_TRUE(hasOption(argv, "ServerAliveInterval=15")) << "a senseless interval falls back";
}

TEST(SshfsCommandTest, CommasInPathsStayInTheirOption) {
  auto c = command();
  c.identityFile = "/home/a,b/.ssh/google_compute_engine";
  // A comma inside a value is escaped with a backslash, so an option list is not split at it.
  EXPECT_TRUE(hasOption(sshfsArguments(c), "IdentityFile=/home/a\\,b/.ssh/google_compute_engine"));
}

TEST(SshfsCommandTest, IPv6LoopbackIsBracketed) {
  auto c = command();
  c.address = "::1";
  // An IPv6 address is put in brackets so that its colons are not read as the separator before the
  // remote path.
  EXPECT_EQ(sshfsArguments(c)[1], "jane@[::1]:/home/jane");
}

TEST(SshfsCommandTest, RefusesValuesThatCouldBeReadAsSomethingElse) {
  // Each of these users is refused. A leading dash could be read as an ssh option and a comma
  // would split an option list, and a space, a newline and the empty string are refused as well.
  for (const std::string user : {"-oProxyCommand=touch /tmp/x", "a,b", "jane doe", "", "jane\n"}) {
    auto c = command();
    c.user = user;
    EXPECT_THROW(requireSshfsValues(c), core::NativeErrorException) << user;
  }
  // Paths must be absolute, non-empty and on one line. The remote and local paths are checked
  // separately, and c is reset in between so that only one field is bad at a time.
  for (const std::string path : {"-o", "relative", "/home/x\ny", ""}) {
    auto c = command();
    c.remotePath = path;
    EXPECT_THROW(requireSshfsValues(c), core::NativeErrorException) << path;
    c = command();
    c.localPath = path;
    EXPECT_THROW(requireSshfsValues(c), core::NativeErrorException) << path;
  }
  // The unchanged command passes, so each refusal above comes from the one field that was changed.
  EXPECT_NO_THROW(requireSshfsValues(command()));
}

TEST(MountSourceTest, NamesTheRunTheVmTheTunnelTheUserAndThePath) {
  // The round trip must hold for paths that contain a colon, an at sign, a comma and a space, and
  // for the root. So the parser must not split the path at any of those characters.
  for (const std::string path : {"/home/jane", "/srv/a:b@c, d", "/"}) {
    const MountSource source{"4242.77", "my-project", "europe-west1-b", "vm-1", 40022,
                             "jane",    path};
    EXPECT_EQ(parseMountSource(formatMountSource(source)), source) << path;
  }
  // Each of these strings must be refused: a missing prefix, a cut-off string, a relative path, a
  // location of two or four parts instead of three, port 0 or a port above 65535, an empty user,
  // and an empty run id.
  for (const char* other :
       {"jane@127.0.0.1:/home", "torvane:", "torvane:1.2:p/z/vm:22:jane@relative",
        "torvane:1.2:p/z:22:jane@/home", "torvane:1.2:p/z/vm/x:22:jane@/home",
        "torvane:1.2:p/z/vm:0:jane@/home", "torvane:1.2:p/z/vm:99999:jane@/home",
        "torvane:1.2:p/z/vm:22:@/home", "torvane::p/z/vm:22:jane@/home"}) {
    EXPECT_FALSE(parseMountSource(other)) << other;
  }
}

TEST(MountInfoTest, ReadsMountPointsTypesAndSources) {
  // In each mountinfo line the fields before " - " hold the mount point and its options, and the
  // fields after it hold the type, the source and the superblock options. "\040" stands for an
  // escaped space. A line that doesn't fit is skipped, and the whole parse still succeeds.
  const auto entries = parseMountInfo(
      "22 1 0:21 / /proc rw,nosuid shared:5 - proc proc rw\n"
      "98 25 0:52 / /home/me/gcp\\040mounts/vm-1 rw,nosuid,nodev - fuse.sshfs jane@127.0.0.1:/home "
      "rw,user_id=0\n"
      "broken line\n");

  ASSERT_EQ(entries.size(), 2u);
  // The entry fields come in this order: mount point, type, source, mount options, superblock
  // options.
  EXPECT_EQ(entries[0], (MountInfoEntry{"/proc", "proc", "proc", "rw,nosuid", "rw"}));
  EXPECT_EQ(entries[1],
            (MountInfoEntry{"/home/me/gcp mounts/vm-1", "fuse.sshfs", "jane@127.0.0.1:/home",
                            "rw,nosuid,nodev", "rw,user_id=0"}));
}

TEST(MountPointTest, DefaultsToAFolderPerInstanceAndPath) {
  // The isolated environment gives a throwaway home, so the expected base folder is built from it.
  fixtures::IsolatedEnvironment env;
  const std::string base = (env.home() / "gcp-mounts").string();

  // The folder name is the instance name plus the last part of the path. A trailing slash is
  // ignored, and the root, an empty path or ".." gives the instance name alone. A space becomes an
  // underscore.
  EXPECT_EQ(defaultMountPoint("vm-1", "/home"), base + "/vm-1-home");
  EXPECT_EQ(defaultMountPoint("vm-1", "/var/www/"), base + "/vm-1-www");
  EXPECT_EQ(defaultMountPoint("vm-1", "/"), base + "/vm-1");
  EXPECT_EQ(defaultMountPoint("vm-1", ""), base + "/vm-1");
  EXPECT_EQ(defaultMountPoint("vm-1", "/srv/my data"), base + "/vm-1-my_data");
  EXPECT_EQ(defaultMountPoint("vm-1", "/srv/.."), base + "/vm-1");
  // An instance name that would climb out of the base folder is refused.
  EXPECT_THROW(defaultMountPoint("../etc", "/"), core::NativeErrorException);
}

TEST(MountPointTest, AFreeMountPointNumbersThePathPastTheTakenOnes) {
  const struct {
    std::set<std::string> taken;
    std::string free;
  } cases[] = {
      {{}, "/m/vm-1-home"},
      {{"/m/vm-1-home"}, "/m/vm-1-home-2"},
      {{"/m/vm-1-home", "/m/vm-1-home-2", "/m/vm-1-home-3"}, "/m/vm-1-home-4"},
      {{"/m/vm-1-home-2"}, "/m/vm-1-home"},
  };
  // Numbering starts at 2 and takes the first free number going up. A taken numbered path alone
  // does not stop the plain path from being used.
  for (const auto& c : cases) {
    EXPECT_EQ(freeMountPoint("/m/vm-1-home",
                             [&](const std::string& path) { return c.taken.contains(path); }),
              c.free);
  }
}

}  // namespace
}  // namespace torvane::native::sshfs
