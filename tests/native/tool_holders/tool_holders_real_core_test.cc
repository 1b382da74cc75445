// The instance tools' holders against the real native core, the real gcloud CLI and the local
// cloud: an SSHFS mount of the test sshd's folder through a real tunnel, Windows passwords set on
// the VM and kept in the test session's Secret Service, and a database client started on a
// tunnel's local end.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/src/bridge/api/api.h"
#include "app/src/features/database_connection_panel/database_launch.h"
#include "app/src/state/sshfs_mounts/sshfs_mount_notifier.h"
#include "app/src/state/tunnels/connections_notifier.h"
#include "app/src/state/tunnels/tunnel_key.h"
#include "app/src/state/windows_credentials/windows_credentials_notifier.h"
#include "platform/async/fake_clock.h"
#include "tests/fixtures/fake_preference_store/test_app_services.h"
#include "tests/fixtures/local_cloud/local_cloud.h"
#include "tests/fixtures/main_loop/await_future.h"
#include "tests/fixtures/support/file_text.h"
#include "tests/fixtures/support/test_env.h"

namespace torvane::app::state {
namespace {

namespace fs = std::filesystem;
using fixtures::IsolatedEnvironment;
using fixtures::LocalCloud;
using torvane::testing::awaitFuture;

// The project and zone shared by the instances that the tests below address.
const std::string kProject = "alpha-project";
const std::string kZone = "europe-west1-b";

// Points the bridge at the development build of the native core and initialises it once for the
// whole test binary. value() throws if init fails.
class RealCoreEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    setenv("TORVANE_NATIVE_DIR", TORVANE_NATIVE_DEV_DIR, 1);
    awaitFuture(bridge::NativeCore::init()).value();
  }
};

// Registering at static initialisation makes gtest run this SetUp before the first test. gtest
// takes ownership of the environment, and the pointer is kept only so that the call is made.
const auto* registered = ::testing::AddGlobalTestEnvironment(new RealCoreEnvironment());

// Waits on the main loop for the future and unwraps it. value() throws when the future failed,
// which fails the test. In the void case there is nothing to return.
template <class T>
T await(async::Future<T> future) {
  if constexpr (std::is_void_v<T>) {
    awaitFuture(std::move(future)).value();
  } else {
    return awaitFuture(std::move(future)).value();
  }
}

// A program on PATH that writes its arguments, one a line, and its environment beside `dir`.
void installRecorder(const fs::path& bin, const std::string& program, const fs::path& dir) {
  // The script writes the environment first, then writes the arguments to a ".part" file and
  // renames it into place. A test that polls for the ".argv" file therefore never reads it
  // half-written.
  fs::create_directories(bin);
  const fs::path script = bin / program;
  std::ofstream(script) << "#!/bin/sh\n"
                        << "env > '" << (dir / (program + ".env")).string() << "'\n"
                        << "printf '%s\\n' \"$@\" > '" << (dir / (program + ".argv")).string()
                        << ".part'\n"
                        << "mv '" << (dir / (program + ".argv")).string() << ".part' '"
                        << (dir / (program + ".argv")).string() << "'\n";
  // owner_all lets the owner read, write and run the script.
  fs::permissions(script, fs::perms::owner_all);
}

// Gives one element per line of the file; a missing file gives an empty vector.
std::vector<std::string> linesOf(const fs::path& file) {
  std::vector<std::string> lines;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Shared base fixture: an isolated environment, a local cloud started by each test, and a provider
// container built lazily over a fake preference store and a fake clock.
class ToolHoldersRealCore : public ::testing::Test {
 protected:
  // The container is dropped first. Then pending main-loop work is pumped a fixed 20 times, so
  // that callbacks queued by its teardown run before the other members are destroyed.
  ~ToolHoldersRealCore() override {
    container_.reset();
    for (int i = 0; i < 20; ++i) torvane::testing::pumpPending();
  }

  // The cloud is built on env_. Members are destroyed in reverse order of declaration, so cloud_
  // goes before env_.
  void startCloud(nlohmann::json world) { cloud_ = std::make_unique<LocalCloud>(env_, world); }
  // The recorders go in front of the CLI wrapper the cloud put first on PATH.
  fs::path recorderBin() {
    // Prepending puts the recorders ahead of everything already on PATH, so a recorder named like
    // a real program shadows it. This must be called after startCloud to keep the recorders in
    // front.
    const fs::path bin = env_.path("recorders");
    env_.setVariable("PATH", bin.string() + ":" + std::getenv("PATH"));
    return bin;
  }

  torvane::state::ProviderContainer& container() {
    // Built on first use, so a test that resets container_ and services_ gets a fresh pair over
    // the same store and clock.
    if (!container_) {
      services_ = std::make_unique<testing::TestAppServices>(store_, clock_);
      container_ = std::make_unique<torvane::state::ProviderContainer>(clock_);
    }
    return *container_;
  }

  IsolatedEnvironment env_;
  std::unique_ptr<LocalCloud> cloud_;
  testing::FakePreferenceStore store_;
  async::FakeClock clock_;
  std::unique_ptr<testing::TestAppServices> services_;
  std::unique_ptr<torvane::state::ProviderContainer> container_;
};

class SshfsRealMount : public ToolHoldersRealCore {
 protected:
  void SetUp() override {
    const SshfsStatus status = await(bridge::getSshfsStatus());
    // The test is skipped unless SSHFS is available and the extra flag is set, and the report's
    // messages are given as the reason.
    if (!status.available || !status.extraFlag) {
      std::string why;
      for (const std::string& message : *status.messages) why += message + "; ";
      GTEST_SKIP() << "SSHFS cannot be used on this machine: " << why;
    }
    // The server's user key is installed in the fake home under the VM key's name, so the mount
    // can log in to the test sshd.
    sshd_.installUserKeyAsGoogleComputeEngine(env_.home());
    // The namesake's server knows the same user key, behind a host key of its own.
    std::ofstream(namesakeSshd_.directory() / "authorized_keys", std::ios::app)
        << fixtures::readFile(sshd_.userPublicKey());
    // The default world's VM has its port 22 sent to the first sshd. A second instance of the same
    // name in another zone is added, with its port 22 sent to the namesake's sshd.
    nlohmann::json world = LocalCloud::withPort(LocalCloud::defaultWorld(), kVm, 22,
                                                "127.0.0.1:" + std::to_string(sshd_.port()));
    world["instances"].push_back(
        {{"project", kProject},
         {"zone", kNamesakeZone},
         {"name", kVm},
         {"status", "RUNNING"},
         {"machine_type", "e2-small"},
         {"ports", {{"22", "127.0.0.1:" + std::to_string(namesakeSshd_.port())}}}});
    startCloud(world);
  }
  void TearDown() override {
    // Unmounts only when a container exists, so a skipped test does not build one during teardown.
    // Tunnels in both zones are stopped, whether or not the test opened them.
    if (container_) await(container().notifier(sshfsMountProvider).unmountAll());
    await(bridge::stopConnection(kProject, kZone, kVm, 22));
    await(bridge::stopConnection(kProject, kNamesakeZone, kVm, 22));
  }

  // Mounts the VM's `remotePath` where the native core suggests, through its tunnel.
  MountResult mountAtTheSuggestedPoint(const InstanceRef& vm, int port,
                                       const fs::path& remotePath) {
    // Both namesakes ask with the same VM name and "/home", so the suggestion itself is all that
    // keeps their mount points apart.
    const std::string mountPoint = await(holder().getDefaultMountPoint(vm.name, "/home"));
    return await(holder().mount(
        {vm, sshd_.userName(), remotePath.string(), mountPoint, port, SshfsMountOptions{}}));
  }

  SshfsMountNotifier& holder() { return container().notifier(sshfsMountProvider); }

  static constexpr const char* kVm = "web-frontend";
  static constexpr const char* kNamesakeZone = "us-central1-a";
  fixtures::SshdServer sshd_;
  fixtures::SshdServer namesakeSshd_;
  // Tests that choose their own mount points put them in this temporary directory.
  fixtures::TempDir mounts_{"torvane-mounts"};
};

TEST_F(SshfsRealMount, TheVmsFolderIsMountedListedOpenedAndUnmounted) {
  // A file on the server side, to be read back through the mount.
  fixtures::writeFile(sshd_.directory() / "hello.txt", "hello through the tunnel");
  const fs::path recorders = env_.path("recorded");
  fs::create_directories(recorders);
  // The recorder takes the place of the file-manager opener, so opening a mount records its
  // arguments instead of launching anything.
  installRecorder(recorderBin(), "xdg-open", recorders);
  const std::optional<int> port =
      await(container().notifier(activeConnectionsProvider).connect({kProject, kZone, kVm}, 22));
  ASSERT_TRUE(port.has_value()) << "the tunnel did not open";
  const std::string mountPoint = (mounts_ / "web-frontend").string();

  SshfsMountRequest request{
      {kProject, kZone, kVm},
      sshd_.userName(),
      sshd_.directory().string(),
      mountPoint,
      *port,
      SshfsMountOptions{false, true, true, true, 15, false, true, std::nullopt, std::nullopt}};
  const MountResult result = await(holder().mount(std::move(request)));

  // The mount must succeed; if it fails, its error text is printed.
  ASSERT_TRUE(result.success) << result.error.value_or("");
  EXPECT_EQ(fixtures::readFile(fs::path(mountPoint) / "hello.txt"), "hello through the tunnel");
  const SshfsMountState mounted = container().read(sshfsMountProvider);
  ASSERT_EQ(mounted.activeMounts.size(), 1u);
  EXPECT_EQ(mounted.activeMounts[0].localPath, mountPoint);
  EXPECT_EQ(mounted.activeMounts[0].tunnelPort, *port);
  EXPECT_EQ(mounted.successMessage, "Mounted successfully: " + mountPoint);
  EXPECT_TRUE(container().read(sshfsAvailableProvider));
  // The mount marks the tunnel it uses as ridden, keyed as project:zone:vm:port.
  EXPECT_TRUE(container()
                  .notifier(activeConnectionsProvider)
                  .isRidden(kProject + ":" + kZone + ":" + kVm + ":22"));

  // Opening passes the mount point as the only argument. The wait allows for the opener running
  // asynchronously.
  await(holder().openInFileManager(mounted.activeMounts[0].id));
  ASSERT_TRUE(fixtures::waitUntil([&] { return fs::exists(recorders / "xdg-open.argv"); }));
  EXPECT_EQ(linesOf(recorders / "xdg-open.argv"), std::vector<std::string>{mountPoint});
  EXPECT_EQ(container().read(sshfsMountProvider).error, std::nullopt);

  const UnmountResult unmounted = await(holder().unmount(mountPoint));
  EXPECT_TRUE(unmounted.success) << unmounted.error.value_or("");
  EXPECT_TRUE(container().read(sshfsMountProvider).activeMounts.empty());
  // Once unmounted, the server's file is no longer visible at the local path.
  EXPECT_FALSE(fs::exists(fs::path(mountPoint) / "hello.txt"));
}

TEST_F(SshfsRealMount, AMountRefusesAnotherVmsTunnel) {
  const std::optional<int> port =
      await(container().notifier(activeConnectionsProvider).connect({kProject, kZone, kVm}, 22));
  ASSERT_TRUE(port.has_value());
  // The request names another VM but gives the first VM's tunnel port. The holder must refuse it
  // and record no mount.
  SshfsMountRequest request{{kProject, kZone, "batch-worker"},
                            sshd_.userName(),
                            "/",
                            (mounts_ / "other").string(),
                            *port,
                            SshfsMountOptions{}};
  const MountResult result = await(holder().mount(std::move(request)));
  EXPECT_FALSE(result.success);
  EXPECT_TRUE(container().read(sshfsMountProvider).activeMounts.empty());
}

// A VM of the same name in another zone is another VM: each gets a mount of its own, through its
// own tunnel, where the native core suggests, and unmounting one leaves the other.
TEST_F(SshfsRealMount, NamesakesInTwoZonesEachKeepTheirOwnMount) {
  fixtures::writeFile(sshd_.directory() / "whose.txt", "the first VM's");
  fixtures::writeFile(namesakeSshd_.directory() / "whose.txt", "the namesake's");
  const InstanceRef first{kProject, kZone, kVm};
  const InstanceRef namesake{kProject, kNamesakeZone, kVm};
  auto& tunnels = container().notifier(activeConnectionsProvider);
  // One tunnel per zone; the two must get different local ports.
  const std::optional<int> firstPort = await(tunnels.connect(first, 22));
  const std::optional<int> namesakePort = await(tunnels.connect(namesake, 22));
  ASSERT_TRUE(firstPort && namesakePort) << "the tunnels did not open";
  ASSERT_NE(*firstPort, *namesakePort);

  const MountResult firstMount = mountAtTheSuggestedPoint(first, *firstPort, sshd_.directory());
  ASSERT_TRUE(firstMount.success) << firstMount.error.value_or("");
  const MountResult namesakeMount =
      mountAtTheSuggestedPoint(namesake, *namesakePort, namesakeSshd_.directory());
  ASSERT_TRUE(namesakeMount.success) << namesakeMount.error.value_or("");
  EXPECT_NE(firstMount.mountPoint, namesakeMount.mountPoint);
  EXPECT_EQ(fixtures::readFile(fs::path(firstMount.mountPoint) / "whose.txt"), "the first VM's");
  EXPECT_EQ(fixtures::readFile(fs::path(namesakeMount.mountPoint) / "whose.txt"), "the namesake's");
  // Mounts are listed per instance, keyed by the full reference, so the same name in two zones
  // gives two lists of one mount each.
  const std::vector<SshfsMount> firstMounts = container().read(instanceMountsProvider(first));
  ASSERT_EQ(firstMounts.size(), 1u);
  EXPECT_EQ(firstMounts[0].localPath, firstMount.mountPoint);
  EXPECT_EQ(firstMounts[0].tunnelPort, *firstPort);
  const std::vector<SshfsMount> namesakeMounts = container().read(instanceMountsProvider(namesake));
  ASSERT_EQ(namesakeMounts.size(), 1u);
  EXPECT_EQ(namesakeMounts[0].localPath, namesakeMount.mountPoint);
  EXPECT_EQ(namesakeMounts[0].tunnelPort, *namesakePort);
  EXPECT_TRUE(tunnels.isRidden(makeTunnelKey(first, 22)));
  EXPECT_TRUE(tunnels.isRidden(makeTunnelKey(namesake, 22)));

  // Unmounting the first VM empties only its list. The namesake's mount and file stay, and only
  // the first tunnel loses its ridden mark.
  const UnmountResult unmounted = await(holder().unmount(firstMount.mountPoint));
  ASSERT_TRUE(unmounted.success) << unmounted.error.value_or("");
  EXPECT_TRUE(container().read(instanceMountsProvider(first)).empty());
  EXPECT_EQ(container().read(instanceMountsProvider(namesake)), namesakeMounts);
  EXPECT_FALSE(fs::exists(fs::path(firstMount.mountPoint) / "whose.txt"));
  EXPECT_EQ(fixtures::readFile(fs::path(namesakeMount.mountPoint) / "whose.txt"), "the namesake's");
  EXPECT_FALSE(tunnels.isRidden(makeTunnelKey(first, 22)));
  EXPECT_TRUE(tunnels.isRidden(makeTunnelKey(namesake, 22)));
}

class WindowsCredentialsRealKeyring : public ToolHoldersRealCore {
 protected:
  void SetUp() override { startCloud(LocalCloud::defaultWorld()); }
  void TearDown() override {
    if (container_) {
      // Credentials are cleared after each test so that none carry over into the next.
      await(container().notifier(windowsCredentialsProvider).clearAll());
    }
  }

  WindowsCredentialsNotifier& holder() { return container().notifier(windowsCredentialsProvider); }
  std::string passwordOnTheVm() {
    // The password the cloud holds for the VM, to compare with what the holder returns.
    return cloud_->instance(kProject, kZone, kVm)["windows_password"].get<std::string>();
  }

  static constexpr const char* kVm = "win-desktop";
};

TEST_F(WindowsCredentialsRealKeyring, APasswordSetOnTheVmIsKeptAndReadBackFromTheKeyring) {
  const std::optional<WindowsCredential> made = await(holder().generatePassword(
      WindowsPasswordRequest{{kProject, kZone, kVm}, "bob", "ada@example.com"}));
  ASSERT_TRUE(made.has_value()) << container().read(windowsCredentialsProvider).error.value_or("");
  EXPECT_EQ(made->username, "bob");
  EXPECT_EQ(made->password, passwordOnTheVm());
  // No CLI call recorded by the cloud may carry the password in any of its arguments.
  for (const std::vector<std::string>& call : cloud_->cliCalls()) {
    for (const std::string& argument : call) {
      EXPECT_EQ(argument.find(made->password), std::string::npos) << "a password in an argument";
    }
  }

  // A holder of a new run reads it from the keyring alone.
  container_.reset();
  services_.reset();
  // Reading the list provider starts the load, and the pump waits until the credential for this
  // instance appears.
  container().read(windowsCredentialsProvider);
  ASSERT_TRUE(torvane::testing::pumpUntil([&] {
    return container().read(instanceCredentialProvider({kProject, kZone, kVm})).has_value();
  }));
  const std::optional<WindowsCredential> stored =
      container().read(instanceCredentialProvider({kProject, kZone, kVm}));
  ASSERT_TRUE(stored.has_value());
  EXPECT_EQ(stored->password, made->password);

  const std::optional<WindowsCredential> reset =
      await(holder().resetPassword(WindowsPasswordRequest{{kProject, kZone, kVm}, "bob", ""}));
  ASSERT_TRUE(reset.has_value());
  EXPECT_NE(reset->password, made->password);
  EXPECT_EQ(reset->password, passwordOnTheVm());
  const std::vector<WindowsCredential> listed =
      container().read(windowsCredentialsProvider).credentials;
  // A reset replaces the stored credential rather than adding a second one.
  ASSERT_EQ(listed.size(), 1u) << "one credential per VM and user";
  EXPECT_EQ(listed[0].password, reset->password);

  await(holder().deleteCredential({kProject, kZone, kVm}, "bob"));
  EXPECT_TRUE(container().read(windowsCredentialsProvider).credentials.empty());
}

class DatabaseClientRealLaunch : public ToolHoldersRealCore {};

TEST_F(DatabaseClientRealLaunch, TheClientGetsTheTunnelsLocalEndAndNoPassword) {
  // The VM's port 5432 is served by an echo backend, which is enough for a tunnel to open.
  startCloud(LocalCloud::withPort(LocalCloud::defaultWorld(), "web-frontend", 5432, "echo"));
  const fs::path recorders = env_.path("recorded");
  fs::create_directories(recorders);
  // A recorder shadows the database client's program and captures its arguments and environment.
  installRecorder(recorderBin(), "dbeaver", recorders);
  features::database_connection_panel::DatabaseLaunch launch;
  launch.vm = {kProject, kZone, "web-frontend"};
  launch.type = DatabaseType::postgreSql;
  launch.remotePort = 5432;
  launch.databaseName = "orders";
  launch.username = "app";
  launch.client = DbClientType::dBeaver;

  const features::database_connection_panel::DatabaseLaunchEnd end =
      await(launchDatabaseClient(container(), launch));

  EXPECT_EQ(end.failure, "");
  EXPECT_EQ(end.result, (DbLaunchResult{DbClientType::dBeaver, false}));
  // The tunnel is looked up by its key, built from the VM and the remote port. Its local port must
  // appear in the client's connection string.
  const TunnelStatePtr tunnel = container()
                                    .read(activeConnectionsProvider)
                                    .find(makeTunnelKey({kProject, kZone, "web-frontend"}, 5432));
  ASSERT_NE(tunnel, nullptr);
  ASSERT_TRUE(tunnel->localPort.has_value());
  ASSERT_TRUE(fixtures::waitUntil([&] { return fs::exists(recorders / "dbeaver.argv"); }));
  const std::vector<std::string> argv = linesOf(recorders / "dbeaver.argv");
  EXPECT_EQ(
      argv,
      (std::vector<std::string>{
          "-con", "driver=postgresql|host=127.0.0.1|port=" + std::to_string(*tunnel->localPort) +
                      "|name=web-frontend|openConsole=true|database=orders|user=app"}));
  // Neither the arguments nor the environment may mention a password.
  for (const std::string& argument : argv) {
    EXPECT_EQ(argument.find("password"), std::string::npos) << argument;
  }
  for (const std::string& variable : linesOf(recorders / "dbeaver.env")) {
    EXPECT_EQ(variable.find("PASSWORD"), std::string::npos) << variable;
  }
  // The fixture's teardown does not stop this tunnel, so the test stops it itself.
  await(bridge::stopConnection(kProject, kZone, "web-frontend", 5432));
}

}  // namespace
}  // namespace torvane::app::state
