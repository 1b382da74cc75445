// The SSHFS holder: start-up, the actions and their texts, side-by-side actions, answers that come
// out of order, the per-VM mounts, the default mount point and the tunnels the mounts ride on.
#include <glib.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/src/state/sshfs_mounts/sshfs_mount_notifier.h"
#include "app/src/state/tunnels/connections_notifier.h"
#include "app/src/state/workspace/workspace_provider.h"
#include "tests/fixtures/app_state/tool_state_fixture.h"

namespace torvane::app::state {
namespace {

// The second flag goes into extraFlag, which the availability test reads as "FUSE usable".
SshfsStatus status(bool available, bool fuseUsable, std::vector<std::string> messages = {}) {
  SshfsStatus s;
  s.available = available;
  s.extraFlag = fuseUsable;
  s.messages = wire::makeList(std::move(messages));
  return s;
}

// The id joins instance and local path, so each mount made here has its own id; the port defaults
// to 40022, the port that request() sends.
SshfsMount mountOf(const std::string& instance, const std::string& project, const std::string& zone,
                   const std::string& localPath, int port = 40022) {
  SshfsMount m;
  m.id = "mount-" + instance + "-" + localPath;
  m.projectId = project;
  m.zone = zone;
  m.instanceName = instance;
  m.remotePath = "/home";
  m.localPath = localPath;
  m.username = "ada";
  m.tunnelPort = static_cast<uint16_t>(port);
  return m;
}

// Compared as a whole with the options decoded from the sent mount call, so each position must
// come back unchanged.
const SshfsMountOptions kOptions{true,  false, true,         false,       15,
                                 false, true,  std::nullopt, std::nullopt};

// Always the VM proj-a / us-central1-a / web-1 on port 40022; only the local path, user and remote
// path vary.
SshfsMountRequest request(const std::string& localPath = "/mnt/web-1",
                          const std::string& username = "ada",
                          const std::string& remotePath = "/home") {
  return {{"proj-a", "us-central1-a", "web-1"}, username, remotePath, localPath, 40022, kOptions};
}

class SshfsMountNotifierTest : public testing::ToolStateFixture {
 protected:
  SshfsMountNotifier& holder() { return container().notifier(sshfsMountProvider); }
  SshfsMountState current() { return container().read(sshfsMountProvider); }

  // Status and list programmed, the holder read and its start-up finished.
  void start(std::vector<SshfsMount> mounts = {}, SshfsStatus sshfs = status(true, true)) {
    answer("getSshfsStatus", sshfs);
    answer("refreshSshfsMountStatus", wire::makeList(std::move(mounts)));
    // Reading the state starts the holder, and settle lets the status check and then the list
    // finish.
    current();
    settle();
  }

  // What the next list call answers.
  void listNext(std::vector<SshfsMount> mounts) {
    // Programs the reply to the next refreshSshfsMountStatus call, which the actions below make
    // after they succeed.
    answer("refreshSshfsMountStatus", wire::makeList(std::move(mounts)));
  }
};

// The status call is held: the state stays at its default and sshfs counts as unavailable until
// the status arrives.
TEST_F(SshfsMountNotifierTest, StartsWithTheStatusThenTheMounts) {
  core().hold(testing::nativeOp("getSshfsStatus"));
  EXPECT_EQ(current(), SshfsMountState{});
  EXPECT_FALSE(container().read(sshfsAvailableProvider));
  answer("getSshfsStatus", status(true, true));
  answer("refreshSshfsMountStatus",
         wire::makeList<SshfsMount>({mountOf("web-1", "proj-a", "us-central1-a", "/mnt/a")}));
  // The list is only asked for once the status check has ended.
  EXPECT_EQ(calls("refreshSshfsMountStatus"), 0) << "the list waits for the status";
  core().releaseOne(testing::nativeOp("getSshfsStatus"));
  settle();
  EXPECT_TRUE(container().read(sshfsAvailableProvider));
  ASSERT_EQ(current().activeMounts.size(), 1u);
  EXPECT_EQ(current().activeMounts[0].localPath, "/mnt/a");
  EXPECT_FALSE(current().isLoading);
}

struct AvailabilityCase {
  const char* what;
  bool available;
  bool fuseUsable;
  bool expected;
};

// Available only when both flags are true; each of the other three pairs gives false.
TEST_F(SshfsMountNotifierTest, CountsAsAvailableOnlyWithBothFlags) {
  for (const AvailabilityCase& c :
       std::vector<AvailabilityCase>{{"both", true, true, true},
                                     {"no FUSE", true, false, false},
                                     {"no program", false, true, false},
                                     {"neither", false, false, false}}) {
    // A fresh holder for each case, so each case gets its own start-up.
    restart();
    start({}, status(c.available, c.fuseUsable));
    EXPECT_EQ(container().read(sshfsAvailableProvider), c.expected) << c.what;
  }
}

// The status check fails, yet the list is still fetched afterwards.
TEST_F(SshfsMountNotifierTest, AFailedStatusCheckStaysUntilALaterCheckSucceeds) {
  answerFault("getSshfsStatus", "no probe");
  listNext({});
  current();
  settle();
  ASSERT_EQ(calls("refreshSshfsMountStatus"), 1) << "the list came after the check";
  const std::string failure = "Failed to check SSHFS status: NativeFault(no probe)";
  EXPECT_EQ(current().statusCheckFailure, failure) << "the list's refresh keeps it";
  // A failed check is kept in statusCheckFailure, not in error, which belongs to actions.
  EXPECT_EQ(current().error, std::nullopt) << "not an action's outcome";
  EXPECT_FALSE(current().status.has_value());
  EXPECT_FALSE(container().read(sshfsAvailableProvider));
  answer("sshfsUnmountAll", wire::makeList<UnmountResult>({}));
  // Neither clearing the messages nor a finished action removes the failed check.
  holder().clearMessages();
  await(holder().unmountAll());
  EXPECT_EQ(current().statusCheckFailure, failure) << "so do the actions and their outcomes";

  answer("getSshfsStatus", status(true, true));
  // Only a successful check clears the failure and makes sshfs available.
  await(holder().checkSshfsStatus());
  EXPECT_EQ(current().statusCheckFailure, std::nullopt);
  EXPECT_TRUE(container().read(sshfsAvailableProvider));
}

TEST_F(SshfsMountNotifierTest, AMountSendsItsValuesInWireOrderAndReloadsTheList) {
  start();
  const SshfsMount made = mountOf("web-1", "proj-a", "us-central1-a", "/mnt/web-1");
  answer("sshfsMount", MountResult{true, made, std::nullopt, "/mnt/web-1"});
  listNext({made});

  const MountResult result = await(holder().mount(request()));

  EXPECT_TRUE(result.success);
  // The eight values are decoded in the order the mount call sends them, so a swap of any two
  // same-typed strings is caught.
  const auto [project, zone, instance, user, remote, local, port, options] =
      sent<std::string, std::string, std::string, std::string, std::string, std::string, uint16_t,
           SshfsMountOptions>("sshfsMount");
  EXPECT_EQ(project, "proj-a");
  EXPECT_EQ(zone, "us-central1-a");
  EXPECT_EQ(instance, "web-1");
  EXPECT_EQ(user, "ada");
  EXPECT_EQ(remote, "/home");
  EXPECT_EQ(local, "/mnt/web-1");
  EXPECT_EQ(port, 40022);
  EXPECT_EQ(options, kOptions);
  EXPECT_EQ(current().activeMounts, std::vector<SshfsMount>{made});
  EXPECT_EQ(current().successMessage, "Mounted successfully: /mnt/web-1");
  EXPECT_EQ(current().error, std::nullopt);
  EXPECT_FALSE(current().isLoading);
}

// The mount succeeds but the reload faults: the success message stays, there is no error, and the
// list keeps the earlier mount.
TEST_F(SshfsMountNotifierTest, ASuccessfulMountWhoseReloadFailsStillReportsSuccess) {
  const SshfsMount earlier = mountOf("db-1", "proj-a", "us-central1-a", "/mnt/db");
  start({earlier});
  answer("sshfsMount", MountResult{true, std::nullopt, std::nullopt, "/m"});
  answerFault("refreshSshfsMountStatus", "list broke");

  await(holder().mount(request("/m")));

  EXPECT_EQ(current().successMessage, "Mounted successfully: /m");
  EXPECT_EQ(current().error, std::nullopt);
  EXPECT_EQ(current().activeMounts, std::vector<SshfsMount>{earlier});
}

struct FailedActionCase {
  const char* what;
  bool raises;
  std::optional<std::string> reported;
  std::string mountError;
  std::string unmountError;
};

// A reason from the core is shown as it is; without a reason a fixed text is shown; a raised fault
// gets a "Mount error: " or "Unmount error: " prefix before its printed form.
TEST_F(SshfsMountNotifierTest, FailedMountsAndUnmountsKeepTheListAndSayWhy) {
  const std::vector<FailedActionCase> cases = {
      {"with the native core's reason", false, "busy", "busy", "busy"},
      {"without a reason", false, std::nullopt, "Mount failed", "Unmount failed"},
      {"raised", true, std::nullopt, "Mount error: NativeFault(gone)",
       "Unmount error: NativeFault(gone)"},
  };
  for (const FailedActionCase& c : cases) {
    SCOPED_TRACE(c.what);
    restart();
    const SshfsMount kept = mountOf("web-1", "proj-a", "us-central1-a", "/mnt/keep");
    start({kept});
    // The number of list calls after start-up, to show that no failed action reloads.
    const int listed = calls("refreshSshfsMountStatus");
    if (c.raises) {
      answerFault("sshfsMount", "gone");
      answerFault("sshfsUnmount", "gone");
    } else {
      answer("sshfsMount", MountResult{false, std::nullopt, c.reported, "/x"});
      answer("sshfsUnmount", UnmountResult{false, c.reported, "/x"});
    }

    const MountResult mounted = await(holder().mount(request("/x")));
    EXPECT_FALSE(mounted.success);
    EXPECT_EQ(mounted.mountPoint, "/x");
    EXPECT_EQ(current().error, c.mountError);
    const UnmountResult unmounted = await(holder().unmount("/mnt/keep"));
    EXPECT_FALSE(unmounted.success);
    // A raised unmount reports the path it was asked for; an answered one reports the path in the
    // answer, "/x".
    EXPECT_EQ(unmounted.mountPoint, c.raises ? "/mnt/keep" : "/x");
    EXPECT_EQ(current().error, c.unmountError);
    if (c.raises) {
      EXPECT_EQ(unmounted.error, "NativeFault(gone)");
    }

    EXPECT_EQ(calls("refreshSshfsMountStatus"), listed) << "no reload after a failure";
    EXPECT_EQ(current().activeMounts, std::vector<SshfsMount>{kept});
    EXPECT_FALSE(current().isLoading);
  }
}

struct InputCase {
  const char* what;
  SshfsMountRequest request;
  const char* problem;
};

// Each value that sshfs could read as an option, and a relative mount point, is refused with its
// own text in both the result and the state, and no mount call is made.
TEST_F(SshfsMountNotifierTest, ValuesThatSshfsCouldReadAsOptionsAreRefusedBeforeTheCall) {
  start();
  const std::vector<InputCase> cases = {
      {"relative mount point", request("mnt/web-1"),
       "The local mount point must be an absolute path"},
      {"user like an option", request("/m", "-oProxyCommand=x"),
       "The user name must not start with \"-\" nor contain \"@\", \":\" or white space"},
      {"user with a second host", request("/m", "ada@evil"),
       "The user name must not start with \"-\" nor contain \"@\", \":\" or white space"},
      {"user with a colon", request("/m", "ada:/etc"),
       "The user name must not start with \"-\" nor contain \"@\", \":\" or white space"},
      {"user with a blank", request("/m", "ada -o x"),
       "The user name must not start with \"-\" nor contain \"@\", \":\" or white space"},
      {"user with a tab", request("/m", "ada\tx"),
       "The user name must not start with \"-\" nor contain \"@\", \":\" or white space"},
      {"remote path like an option", request("/m", "ada", "-oallow_other"),
       "The remote path must not start with \"-\""},
  };
  for (const InputCase& c : cases) {
    const MountResult result = await(holder().mount(c.request));
    EXPECT_FALSE(result.success) << c.what;
    EXPECT_EQ(result.error, c.problem) << c.what;
    EXPECT_EQ(current().error, c.problem) << c.what;
    EXPECT_FALSE(current().isLoading) << c.what;
  }
  EXPECT_EQ(calls("sshfsMount"), 0);
}

// One of three succeeds, and 2 failures are counted: the one with a reason and the one without.
TEST_F(SshfsMountNotifierTest, UnmountAllCountsTheFailuresAfterReloading) {
  start({mountOf("a", "p", "z", "/1"), mountOf("b", "p", "z", "/2"), mountOf("c", "p", "z", "/3")});
  answer("sshfsUnmountAll", wire::makeList<UnmountResult>({{true, std::nullopt, "/1"},
                                                           {false, std::string("busy"), "/2"},
                                                           {false, std::nullopt, "/3"}}));
  listNext({mountOf("b", "p", "z", "/2"), mountOf("c", "p", "z", "/3")});
  await(holder().unmountAll());
  EXPECT_EQ(current().activeMounts.size(), 2u);
  EXPECT_EQ(current().error, "Some mounts failed to unmount: 2");

  // When every unmount succeeds, the success message is set and the earlier error is cleared.
  answer("sshfsUnmountAll", wire::makeList<UnmountResult>({{true, std::nullopt, "/2"}}));
  listNext({});
  await(holder().unmountAll());
  EXPECT_EQ(current().successMessage, "All mounts unmounted successfully");
  EXPECT_EQ(current().error, std::nullopt);

  // A raised unmount-all sets an error with a prefix, and the loading flag is still cleared.
  answerFault("sshfsUnmountAll", "stuck");
  await(holder().unmountAll());
  EXPECT_EQ(current().error, "Unmount all error: NativeFault(stuck)");
  EXPECT_FALSE(current().isLoading);
}

// Both calls are held, so the mount and the unmount run at the same time.
TEST_F(SshfsMountNotifierTest, StaysLoadingUntilTheLastOfSeveralActionsEnds) {
  start();
  core().hold(testing::nativeOp("sshfsMount"));
  core().hold(testing::nativeOp("sshfsUnmount"));
  answer("sshfsMount", MountResult{false, std::nullopt, std::nullopt, "/a"});
  answer("sshfsUnmount", UnmountResult{false, std::nullopt, "/b"});
  auto mounting = holder().mount(request("/a"));
  auto unmounting = holder().unmount("/b");
  settle();
  EXPECT_TRUE(current().isLoading);

  core().releaseOne(testing::nativeOp("sshfsMount"));
  await(mounting);
  // Loading stays on while any action still runs; it ends only with the second one.
  EXPECT_TRUE(current().isLoading) << "the unmount still runs";
  core().releaseOne(testing::nativeOp("sshfsUnmount"));
  await(unmounting);
  EXPECT_FALSE(current().isLoading);
}

// Two refreshes are held. The newer is answered first with the newer list, then the older with the
// older list; the state keeps the newer list, so the answer of an older refresh that comes last is
// dropped.
TEST_F(SshfsMountNotifierTest, AnOlderListArrivingLastDoesNotReplaceANewerOne) {
  start();
  core().hold(testing::nativeOp("refreshSshfsMountStatus"));
  const SshfsMount older = mountOf("a", "p", "z", "/old");
  const SshfsMount newer = mountOf("b", "p", "z", "/new");
  auto first = holder().refreshMounts();
  auto second = holder().refreshMounts();
  settle();
  listNext({newer});
  core().releaseNewest(testing::nativeOp("refreshSshfsMountStatus"));
  await(second);
  listNext({older});
  core().releaseOne(testing::nativeOp("refreshSshfsMountStatus"));
  await(first);
  EXPECT_EQ(current().activeMounts, std::vector<SshfsMount>{newer});
}

// Namesakes in other zones or projects are other VMs: each member holds its own VM's mounts.
TEST_F(SshfsMountNotifierTest, InstanceMountsAreThoseOfTheVmOfThatProjectZoneAndName) {
  const SshfsMount east = mountOf("web-1", "proj-a", "us-east1-b", "/e");
  const SshfsMount eastAgain = mountOf("web-1", "proj-a", "us-east1-b", "/e2");
  const SshfsMount west = mountOf("web-1", "proj-a", "us-west1-a", "/w");
  const SshfsMount otherProject = mountOf("web-1", "proj-b", "us-east1-b", "/o");
  const SshfsMount otherVm = mountOf("web-2", "proj-a", "us-east1-b", "/v");
  start({east, otherProject, west, otherVm, eastAgain});
  // A mount belongs to a VM only when project, zone and name all match; the two mounts for east
  // keep the order in which they were listed.
  const struct {
    InstanceRef vm;
    std::vector<SshfsMount> mounts;
  } cases[] = {
      {{"proj-a", "us-east1-b", "web-1"}, {east, eastAgain}},
      {{"proj-a", "us-west1-a", "web-1"}, {west}},
      {{"proj-b", "us-east1-b", "web-1"}, {otherProject}},
      {{"proj-b", "us-west1-a", "web-1"}, {}},
      {{"proj-a", "us-east1-b", "web-2"}, {otherVm}},
      {{"proj-a", "us-east1-b", "web-3"}, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(container().read(instanceMountsProvider(c.vm)), c.mounts) << c.vm.key();
  }
}

// The core's answer is used when there is one; it receives the instance name and the remote path.
TEST_F(SshfsMountNotifierTest, TheDefaultMountPointFallsBackUnderTheUsersOwnHome) {
  start();
  answer("getDefaultSshfsMountPoint", std::string("/srv/web-1-log"));
  EXPECT_EQ(await(holder().getDefaultMountPoint("web-1", "/var/log")), "/srv/web-1-log");
  const auto [name, path] = sent<std::string, std::string>("getDefaultSshfsMountPoint");
  EXPECT_EQ(name, "web-1");
  EXPECT_EQ(path, "/var/log");

  // When the core errors, the path falls back to the user's home, "/gcp-mounts/" and the instance
  // name, and the state does not change.
  answerError("getDefaultSshfsMountPoint", "no home");
  EXPECT_EQ(await(holder().getDefaultMountPoint("web-1", "/var/log")),
            std::string(g_get_home_dir()) + "/gcp-mounts/web-1");
  EXPECT_EQ(current(), container().read(sshfsMountProvider)) << "the state is not touched";
}

// The mount first sets a success message, so the open below can be shown not to change it.
TEST_F(SshfsMountNotifierTest, OpeningInTheFileManagerPassesTheIdAndReportsOnlyFailures) {
  start();
  answer("sshfsMount", MountResult{true, std::nullopt, std::nullopt, "/m"});
  listNext({});
  await(holder().mount(request("/m")));
  answerUnit("openSshfsMountInFileManager");
  await(holder().openInFileManager("mount-7"));
  // Only the id is sent; the second value, the file manager, stays empty.
  const auto [id, fileManager] =
      sent<std::string, std::optional<std::string>>("openSshfsMountInFileManager");
  EXPECT_EQ(id, "mount-7");
  EXPECT_EQ(fileManager, std::nullopt);
  EXPECT_EQ(current().successMessage, "Mounted successfully: /m") << "success changes nothing";

  // A failed open sets an error with a prefix and clears the success message.
  answerError("openSshfsMountInFileManager", "no file manager");
  await(holder().openInFileManager("mount-7"));
  EXPECT_EQ(current().error, "Failed to open file manager: NativeError(no file manager)");
  EXPECT_EQ(current().successMessage, std::nullopt);
}

// After invalidation the list is empty at once; settling runs the status check a second time and
// the new list of 2 mounts.
TEST_F(SshfsMountNotifierTest, AnInvalidatedHolderStartsAgainFromTheNativeCore) {
  start({mountOf("web-1", "proj-a", "z", "/m")});
  listNext({mountOf("web-1", "proj-a", "z", "/m"), mountOf("db-1", "proj-a", "z", "/d")});
  container().invalidate(sshfsMountProvider);
  EXPECT_TRUE(current().activeMounts.empty());
  settle();
  EXPECT_EQ(calls("getSshfsStatus"), 2);
  EXPECT_EQ(current().activeMounts.size(), 2u);
  EXPECT_TRUE(container().read(sshfsAvailableProvider));
}

// Tunnels open to web-1 on local port 40022 and to web-2 on 40023.
TEST_F(SshfsMountNotifierTest, TheTunnelsOfListedMountsCountAsRidden) {
  answer("startConnection", uint16_t{40022});
  ConnectionsNotifier& connections = container().notifier(activeConnectionsProvider);
  ASSERT_EQ(await(connections.connect({"proj-a", "us-central1-a", "web-1"}, 22)), 40022);
  answer("startConnection", uint16_t{40023});
  ASSERT_EQ(await(connections.connect({"proj-a", "us-central1-a", "web-2"}, 22)), 40023);

  // A mount left by an ended run names web-2 on a port its tunnel no longer has.
  start({mountOf("web-1", "proj-a", "us-central1-a", "/m", 40022),
         mountOf("web-2", "proj-a", "us-central1-a", "/old", 40099)});
  // web-1's mount names 40022, the local port of its tunnel, so that tunnel is ridden; web-2's
  // mount names 40099, not 40023, so its tunnel is not.
  EXPECT_TRUE(connections.isRidden("proj-a:us-central1-a:web-1:22"));
  EXPECT_FALSE(connections.isRidden("proj-a:us-central1-a:web-2:22"));

  answer("sshfsUnmount", UnmountResult{true, std::nullopt, "/m"});
  listNext({});
  await(holder().unmount("/m"));
  // After the unmount the list is empty, and web-1's tunnel is no longer ridden.
  EXPECT_FALSE(connections.isRidden("proj-a:us-central1-a:web-1:22"));
}

// While a listed mount rides the web-1 tunnel, closing the workspace's last SSH tab neither stops
// the tunnel nor removes its entry.
TEST_F(SshfsMountNotifierTest, TheWorkspacesLastTabLeavesATunnelAMountRidesOnOpen) {
  answer("startConnection", uint16_t{40022});
  answerUnit("stopConnection");
  ConnectionsNotifier& connections = container().notifier(activeConnectionsProvider);
  ASSERT_EQ(await(connections.connect({"proj-a", "us-central1-a", "web-1"}, 22)), 40022);
  start({mountOf("web-1", "proj-a", "us-central1-a", "/m", 40022)});
  GcpInstance vm;
  vm.name = "web-1";
  vm.zone = "us-central1-a";
  WorkspaceNotifier& workspace = container().notifier(workspaceProvider);

  workspace.close(workspace.openSsh({"proj-a", vm}));
  settle();
  EXPECT_EQ(calls("stopConnection"), 0);
  EXPECT_NE(container().read(activeConnectionsProvider).find("proj-a:us-central1-a:web-1:22"),
            nullptr);

  answer("sshfsUnmount", UnmountResult{true, std::nullopt, "/m"});
  listNext({});
  // With the mount gone, closing the last tab again stops the tunnel once.
  await(holder().unmount("/m"));
  workspace.close(workspace.openSsh({"proj-a", vm}));
  settle();
  EXPECT_EQ(calls("stopConnection"), 1) << "without a mount the last tab closes the tunnel";
}

}  // namespace
}  // namespace torvane::app::state
