// Two VMs of the same name in two projects, their tunnels opened by the real CLI through the local
// cloud's relay: each tunnel is its own, from start to stop, health, timing and clean-up.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>

#include "native/generated/handlers.h"
#include "native/src/core/native_errors.h"
#include "native/src/tunnels/tunnel_owner.h"
#include "tests/fixtures/local_cloud/local_cloud.h"
#include "tests/fixtures/support/port_accepts.h"
#include "tests/fixtures/support/test_env.h"
#include "tests/native/tunnels/banner.h"

namespace torvane::native::tunnels {
namespace {

using fixtures::IsolatedEnvironment;
using fixtures::LocalCloud;
using fixtures::SshdServer;
using fixtures::waitUntil;
using ::testing::HasSubstr;

// Both projects share kZone and kVm, so the project is the only part of the tunnel key that tells
// the two tunnels apart.
const std::string kAlpha = "alpha-project";
const std::string kBeta = "beta-project";
const std::string kZone = "europe-west1-b";
const std::string kVm = "bastion";

// One sshd serves the whole suite; it is created in SetUpTestSuite and deleted in
// TearDownTestSuite. Each test gets a fresh IsolatedEnvironment and LocalCloud, and TearDown stops
// both projects' port-22 tunnels whether or not the test started them.
class NamesakeTunnels : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { sshd = new SshdServer(); }
  static void TearDownTestSuite() {
    delete sshd;
    sshd = nullptr;
  }

  // "bastion" in both projects: alpha's port 22 leads to the test sshd, beta's to an echo.
  void SetUp() override {
    // The world must be complete before the LocalCloud is built from it, and the sshd must already
    // exist because its port goes into alpha's target.
    nlohmann::json world = LocalCloud::defaultWorld();
    const std::pair<std::string, std::string> targets[] = {
        {kAlpha, "127.0.0.1:" + std::to_string(sshd->port())}, {kBeta, "echo"}};
    for (const auto& [project, target] : targets) {
      world["instances"].push_back({{"project", project},
                                    {"zone", kZone},
                                    {"name", kVm},
                                    {"status", "RUNNING"},
                                    {"machine_type", "e2-small"},
                                    {"ports", {{"22", target}}}});
    }
    // env is declared before cloud, so it is constructed first and destroyed last, outliving the
    // LocalCloud that was given it.
    cloud = std::make_unique<LocalCloud>(env, world);
  }
  void TearDown() override {
    // This runs for both projects every time, so a test that failed midway or opened only one
    // tunnel still leaves none behind; it relies on a stop of a key with no open tunnel being
    // accepted.
    for (const std::string& project : {kAlpha, kBeta}) ops::stopConnection(project, kZone, kVm, 22);
  }

  // This is true only when a first line arrives and it begins with the SSH version banner, which
  // the sshd sends without being asked.
  static bool reachesSshd(uint16_t port) {
    const auto banner = testing::firstLineFrom(port);
    return banner && banner->starts_with("SSH-2.0-");
  }
  // Reaching the echo is proved by writing ping and newline and reading exactly the same bytes
  // back.
  static bool reachesEcho(uint16_t port) { return testing::echoedBy(port, "ping\n") == "ping\n"; }
  // The wrapper execs the CLI: the pid it recorded is the tunnel's process.
  int tunnelPidOf(const std::string& project) const {
    // This scans the recorded CLI runs in order and returns the pid of the first run whose argv
    // holds --project=<project>, or -1 when no run matches.
    for (const auto& run : cloud->cliInvocations()) {
      const auto argv = run["argv"].get<std::vector<std::string>>();
      if (std::find(argv.begin(), argv.end(), "--project=" + project) != argv.end())
        return run["pid"].get<int>();
    }
    return -1;
  }

  static SshdServer* sshd;
  IsolatedEnvironment env;
  std::unique_ptr<LocalCloud> cloud;
};

// This is the out-of-class definition the static member needs; it stays null outside the suite's
// set-up and tear-down.
SshdServer* NamesakeTunnels::sshd = nullptr;

TEST_F(NamesakeTunnels, BothAreOpenAtOnceAndEachReachesItsOwnVm) {
  const uint16_t alpha = ops::startConnection(kAlpha, kZone, kVm, 22);
  const uint16_t beta = ops::startConnection(kBeta, kZone, kVm, 22);

  // The two ports must differ, and alpha is probed again after beta is reached, so the second
  // start is shown not to have replaced the first. Two CLI calls mean one per project.
  EXPECT_NE(alpha, beta);
  EXPECT_TRUE(reachesSshd(alpha));
  EXPECT_TRUE(reachesEcho(beta));
  EXPECT_TRUE(reachesSshd(alpha)) << "the second start left the first tunnel alone";
  EXPECT_EQ(cloud->cliCalls().size(), 2u);
  // tunnelOwnerOfLocalPort maps a local port back to the key that holds it, so each port must map
  // to the project that opened it.
  EXPECT_EQ(tunnelOwnerOfLocalPort(alpha)->projectId, kAlpha);
  EXPECT_EQ(tunnelOwnerOfLocalPort(beta)->projectId, kBeta);
  EXPECT_TRUE(ops::checkConnectionHealth(kAlpha, kZone, kVm, 22));
  EXPECT_TRUE(ops::checkConnectionHealth(kBeta, kZone, kVm, 22));
}

TEST_F(NamesakeTunnels, AStartOfAnOpenOneReturnsItsOwnPort) {
  const uint16_t alpha = ops::startConnection(kAlpha, kZone, kVm, 22);
  const uint16_t beta = ops::startConnection(kBeta, kZone, kVm, 22);

  // A start of an open tunnel returns its stored port without running the CLI, so the call count
  // stays at 2 after four starts.
  EXPECT_EQ(ops::startConnection(kAlpha, kZone, kVm, 22), alpha);
  EXPECT_EQ(ops::startConnection(kBeta, kZone, kVm, 22), beta);
  EXPECT_EQ(cloud->cliCalls().size(), 2u);
}

TEST_F(NamesakeTunnels, StoppingOneLeavesTheOtherWorking) {
  const uint16_t alpha = ops::startConnection(kAlpha, kZone, kVm, 22);
  const uint16_t beta = ops::startConnection(kBeta, kZone, kVm, 22);

  ops::stopConnection(kBeta, kZone, kVm, 22);

  EXPECT_FALSE(ops::checkConnectionHealth(kBeta, kZone, kVm, 22));
  // The port may close a little after the stop, so this polls. If the two ports were equal, the
  // port would still accept for alpha, so that case passes too.
  EXPECT_TRUE(waitUntil([&] { return !fixtures::portAccepts(beta) || beta == alpha; }));
  EXPECT_TRUE(ops::checkConnectionHealth(kAlpha, kZone, kVm, 22));
  EXPECT_TRUE(reachesSshd(alpha));
}

TEST_F(NamesakeTunnels, HealthAndLatencyAreOfTheNamedProjectsTunnel) {
  ops::startConnection(kAlpha, kZone, kVm, 22);

  // Lookups use the full key: beta has no tunnel yet, and alpha in another zone is a different
  // key, so both checks are false and beta's latency throws.
  EXPECT_FALSE(ops::checkConnectionHealth(kBeta, kZone, kVm, 22));
  EXPECT_FALSE(ops::checkConnectionHealth(kAlpha, "us-east1-b", kVm, 22));
  EXPECT_THROW(ops::measureConnectionLatency(kBeta, kZone, kVm, 22), core::NativeErrorException);
  // Once beta is open, its latency still throws, but now with the no-round-trip message rather
  // than for want of a tunnel.
  ops::startConnection(kBeta, kZone, kVm, 22);
  // The echo says nothing first, so its round trip cannot be timed; the sshd's can.
  EXPECT_THAT([] { ops::measureConnectionLatency(kBeta, kZone, kVm, 22); },
              ::testing::ThrowsMessage<core::NativeErrorException>(HasSubstr("no round trip")));
  EXPECT_NO_THROW(ops::measureConnectionLatency(kAlpha, kZone, kVm, 22));
}

TEST_F(NamesakeTunnels, CleanupRemovesOnlyTheDeadOne) {
  const uint16_t alpha = ops::startConnection(kAlpha, kZone, kVm, 22);
  ops::startConnection(kBeta, kZone, kVm, 22);
  // SIGKILL ends only beta's CLI process, and waitUntil polls until health reports the death.
  // Cleanup runs only after that, so it is sure to find a dead tunnel.
  ASSERT_EQ(::kill(tunnelPidOf(kBeta), SIGKILL), 0);
  ASSERT_TRUE(waitUntil([] { return !ops::checkConnectionHealth(kBeta, kZone, kVm, 22); }));

  const auto removed = ops::cleanupDeadConnections();

  ASSERT_EQ(removed->size(), 1u);
  // The removed entry names instance, remote port and project, which is how the report tells the
  // two namesakes apart.
  EXPECT_THAT(removed->front(), HasSubstr("bastion:22 (project beta-project"));
  EXPECT_TRUE(ops::checkConnectionHealth(kAlpha, kZone, kVm, 22));
  EXPECT_TRUE(reachesSshd(alpha));
}

}  // namespace
}  // namespace torvane::native::tunnels
