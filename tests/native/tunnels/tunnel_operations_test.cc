// The tunnel operations against the fake gcloud, whose tunnels relay to a real sshd.
#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <thread>
#include <tuple>

#include "native/generated/handlers.h"
#include "native/src/core/native_errors.h"
#include "native/src/tunnels/tunnel_owner.h"
#include "tests/fixtures/support/silent_listener.h"
#include "tests/fixtures/support/test_env.h"
#include "tests/native/tunnels/banner.h"

namespace torvane::native::tunnels {
namespace {

using fixtures::IsolatedEnvironment;
using fixtures::SshdServer;
using fixtures::waitUntil;
using nlohmann::json;

const std::string kProject = "project-one";
const std::string kZone = "europe-west1-b";
// This is the prefix the CLI writes before its error lines; faked stderr starts with it so the
// parsers see output shaped like the CLI's.
const std::string kTunnelError = "ERROR: (gcloud.compute.start-iap-tunnel) ";

// The sshd lives for the whole suite. started records every key a test opens through start, so
// TearDown can stop each one, including tunnels of other projects and remote ports.
class TunnelOperationsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { sshd = new SshdServer(); }
  static void TearDownTestSuite() {
    delete sshd;
    sshd = nullptr;
  }
  void TearDown() override {
    // A tunnel opened by calling ops::startConnection directly is not in started. The one in
    // ConcurrentStartsOfOneKeyOpenOneTunnel shares its key with a start call, so it is stopped
    // too.
    for (const auto& [project, instance, port] : started)
      ops::stopConnection(project, kZone, instance, port);
  }

  // This builds a rule that answers every compute start-iap-tunnel call with a tunnel relayed to
  // the sshd. target_port is written over whatever the caller passed, while other settings such as
  // sleep_ms or die_after_ms are kept.
  json relayRule(json tunnel = json::object()) const {
    tunnel["target_port"] = sshd->port();
    return {{"match", {"compute", "start-iap-tunnel"}}, {"tunnel", tunnel}};
  }
  // This replaces the whole scenario with the one relay rule, so a second call, as in
  // ADeadTunnelIsReopenedByTheNextStart, drops the settings of the first.
  void relayScenario(json tunnel = json::object()) {
    env.writeScenario({{"rules", {relayRule(tunnel)}}});
  }

  uint16_t start(const std::string& instance, uint16_t remotePort = 22,
                 const std::string& project = kProject) {
    // The key is recorded before the start runs, so TearDown stops it even when startConnection
    // throws.
    started.emplace_back(project, instance, remotePort);
    return ops::startConnection(project, kZone, instance, remotePort);
  }

  // This counts recorded calls whose second argv entry is start-iap-tunnel, for example compute
  // start-iap-tunnel vm 22. Calls of other commands, and calls with fewer than two entries, are
  // not counted.
  size_t tunnelInvocations() const {
    const auto calls = env.recordedCalls();
    return static_cast<size_t>(std::count_if(calls.begin(), calls.end(), [](const auto& argv) {
      return argv.size() > 1 && argv[1] == "start-iap-tunnel";
    }));
  }

  static SshdServer* sshd;
  IsolatedEnvironment env;
  // Keys in start order, as project, instance and remote port.
  std::vector<std::tuple<std::string, std::string, uint16_t>> started;
};

SshdServer* TunnelOperationsTest::sshd = nullptr;

TEST_F(TunnelOperationsTest, StartReturnsALocalPortThatReachesTheVm) {
  relayScenario();
  const uint16_t port = start("vm-banner");

  // The relay reaches the sshd, so the first line read through the local port must be its SSH
  // banner.
  const auto banner = testing::firstLineFrom(port);
  ASSERT_TRUE(banner.has_value());
  EXPECT_TRUE(banner->starts_with("SSH-2.0-")) << *banner;
  // back() is the latest recorded invocation, the tunnel start just made.
  const auto invocation = env.recordedInvocations().back();
  // The exact argv is pinned: local port 0 leaves the choice of local port to the CLI, and --quiet
  // together with CLOUDSDK_CORE_DISABLE_PROMPTS=1 keeps the CLI from prompting, while stdin_empty
  // shows nothing is written to its input.
  EXPECT_EQ(invocation["argv"],
            json({"compute", "start-iap-tunnel", "vm-banner", "22", "--local-host-port=localhost:0",
                  "--zone=" + kZone, "--project=" + kProject, "--quiet"}));
  EXPECT_TRUE(invocation["stdin_empty"].get<bool>());
  EXPECT_EQ(invocation["env"]["CLOUDSDK_CORE_DISABLE_PROMPTS"], "1");
}

TEST_F(TunnelOperationsTest, RemembersWhichVmOwnsTheLocalPort) {
  relayScenario();
  const uint16_t port = start("vm-owner");

  // The owner record holds the full key plus the loopback address the tunnel was reached on, here
  // 127.0.0.1.
  const auto owner = tunnelOwnerOfLocalPort(port);
  ASSERT_TRUE(owner.has_value());
  EXPECT_EQ(owner->projectId, kProject);
  EXPECT_EQ(owner->zone, kZone);
  EXPECT_EQ(owner->instanceName, "vm-owner");
  EXPECT_EQ(owner->remotePort, 22);
  EXPECT_EQ(owner->loopbackAddress, "127.0.0.1");
}

// One CLI failure: name labels the test instance, stderrText is the error after the CLI prefix,
// and kind is the failure kind expected for it.
struct FailureCase {
  std::string name;
  std::string stderrText;
  std::string kind;
};

class TunnelFailureTest : public TunnelOperationsTest,
                          public ::testing::WithParamInterface<FailureCase> {};

TEST_P(TunnelFailureTest, ReportsTheKindAndTheCliText) {
  const auto& failure = GetParam();
  // The fake CLI writes the testing line, then the prefixed error, and exits with status 1. The
  // reported message must still contain the raw stderrText.
  env.writeScenario({{"rules",
                      {{{"match", {"compute", "start-iap-tunnel"}},
                        {"stderr", "Testing if tunnel connection works.\n" + kTunnelError +
                                       failure.stderrText + "\n"},
                        {"exit", 1}}}}});
  try {
    start("vm-failing");
    FAIL() << "the start succeeded";
  } catch (const core::TunnelFailureException& e) {
    EXPECT_EQ(e.failure().kind, failure.kind);
    ASSERT_TRUE(e.failure().message.has_value());
    EXPECT_NE(e.failure().message->find(failure.stderrText), std::string::npos)
        << *e.failure().message;
  }
  // A failed start leaves no tunnel behind for the key.
  EXPECT_FALSE(ops::checkConnectionHealth(kProject, kZone, "vm-failing", 22));
}

// The name lambda gives each instance its case name as suffix, for example
// CliFailures/TunnelFailureTest.ReportsTheKindAndTheCliText/PermissionDenied.
INSTANTIATE_TEST_SUITE_P(
    CliFailures, TunnelFailureTest,
    ::testing::Values(
        FailureCase{"NotAuthenticated",
                    "You do not currently have an active account selected.\nPlease run:\n\n  $ "
                    "gcloud auth login",
                    "not_authenticated"},
        FailureCase{"PermissionDenied",
                    "While checking if a connection can be made: Error while connecting [4033: "
                    "'not authorized'].",
                    "permission_denied"},
        FailureCase{
            "InstanceNotFound",
            "Could not fetch resource:\n - The resource 'projects/project-one/zones/europe-west1-b/"
            "instances/vm-failing' was not found",
            "instance_not_found"},
        FailureCase{"InstanceNotRunning", "The instance vm-failing is not running.",
                    "instance_not_running"},
        FailureCase{
            "FirewallBlocked",
            "While checking if a connection can be made: Error while connecting [4003: 'failed to "
            "connect to backend']. (Failed to connect to port 22)",
            "firewall_blocked"},
        FailureCase{
            "RelayUnreachable",
            "While checking if a connection can be made: Error while connecting [[Errno -3] "
            "Temporary failure in name resolution].",
            "relay_unreachable"},
        FailureCase{
            "ProtocolError",
            "While checking if a connection can be made: Unexpected error while connecting. Check "
            "logs for more details.",
            "protocol_error"},
        FailureCase{"LocalPortUnavailable", "Local port [8022] is not available.",
                    "local_port_unavailable"}),
    [](const auto& info) { return info.param.name; });

// An instance name beginning with -- would be read as a flag in the CLI's argv, so the start
// rejects it as instance_not_found; zero tunnel invocations show the CLI never ran.
TEST_F(TunnelOperationsTest, AnInvalidNameNeverReachesTheCli) {
  relayScenario();
  try {
    start("--zone=evil");
    FAIL() << "the start succeeded";
  } catch (const core::TunnelFailureException& e) {
    EXPECT_EQ(e.failure().kind, "instance_not_found");
  }
  EXPECT_EQ(tunnelInvocations(), 0u);
}

TEST(TunnelWithoutCli, AStartWithoutGcloudOnPathSaysSo) {
  // An empty onlyPrograms list puts no program on the path, so no gcloud can be found. This test
  // uses no fixture, so it needs no scenario.
  IsolatedEnvironment env({.onlyPrograms = std::vector<std::string>{}});
  try {
    ops::startConnection(kProject, kZone, "vm-nowhere", 22);
    FAIL() << "the start succeeded";
  } catch (const core::TunnelFailureException& e) {
    EXPECT_EQ(e.failure().kind, "gcloud_not_found");
    EXPECT_NE(e.failure().message->find("gcloud"), std::string::npos) << *e.failure().message;
  }
}

TEST_F(TunnelOperationsTest, AStartForAnAliveTunnelReturnsItsPort) {
  relayScenario();
  // The second start finds the first tunnel alive and returns its port, so the CLI runs once.
  const uint16_t first = start("vm-reuse");
  const uint16_t second = start("vm-reuse");

  EXPECT_EQ(second, first);
  EXPECT_EQ(tunnelInvocations(), 1u);
  EXPECT_TRUE(ops::checkConnectionHealth(kProject, kZone, "vm-reuse", 22));
}

TEST_F(TunnelOperationsTest, ConcurrentStartsOfOneKeyOpenOneTunnel) {
  // sleep_ms slows the fake tunnel's start, so the async start overlaps the other one. Both must
  // get the same port from a single CLI call, whichever of them ran it.
  relayScenario({{"sleep_ms", 300}});
  auto other = std::async(std::launch::async,
                          [&] { return ops::startConnection(kProject, kZone, "vm-race", 22); });
  const uint16_t mine = start("vm-race");

  EXPECT_EQ(other.get(), mine);
  EXPECT_EQ(tunnelInvocations(), 1u);
}

TEST_F(TunnelOperationsTest, ANamesakeInAnotherProjectGetsATunnelOfItsOwn) {
  relayScenario();
  const uint16_t first = start("vm-twin");
  // The same instance in project-two is a different key, so it needs its own CLI call and local
  // port. Stopping it leaves project-one's tunnel healthy.
  const uint16_t second = start("vm-twin", 22, "project-two");

  EXPECT_EQ(tunnelInvocations(), 2u);
  EXPECT_NE(first, second);
  EXPECT_TRUE(testing::firstLineFrom(first).has_value());
  EXPECT_TRUE(testing::firstLineFrom(second).has_value());
  EXPECT_EQ(tunnelOwnerOfLocalPort(first)->projectId, kProject);
  EXPECT_EQ(tunnelOwnerOfLocalPort(second)->projectId, "project-two");
  ops::stopConnection("project-two", kZone, "vm-twin", 22);
  EXPECT_TRUE(ops::checkConnectionHealth(kProject, kZone, "vm-twin", 22));
  EXPECT_FALSE(ops::checkConnectionHealth("project-two", kZone, "vm-twin", 22));
}

TEST_F(TunnelOperationsTest, TunnelsOfOtherPortsOfTheVmAreSeparate) {
  relayScenario();
  // The remote port is part of the key, so ports 22 and 3389 of one VM get separate tunnels. Both
  // relay to the sshd because relayRule ignores the remote port.
  const uint16_t ssh = start("vm-ports", 22);
  const uint16_t rdp = start("vm-ports", 3389);

  EXPECT_NE(ssh, rdp);
  ops::stopConnection(kProject, kZone, "vm-ports", 3389);
  EXPECT_TRUE(ops::checkConnectionHealth(kProject, kZone, "vm-ports", 22));
  EXPECT_FALSE(ops::checkConnectionHealth(kProject, kZone, "vm-ports", 3389));
}

TEST_F(TunnelOperationsTest, StopEndsTheTunnelAndFreesItsPort) {
  relayScenario();
  const uint16_t port = start("vm-stop");

  ops::stopConnection(kProject, kZone, "vm-stop", 22);

  EXPECT_FALSE(fixtures::portAccepts(port));
  EXPECT_FALSE(ops::checkConnectionHealth(kProject, kZone, "vm-stop", 22));
  EXPECT_FALSE(tunnelOwnerOfLocalPort(port).has_value());
  // A second stop of a key that no longer has a tunnel must not throw.
  EXPECT_NO_THROW(ops::stopConnection(kProject, kZone, "vm-stop", 22));
}

TEST_F(TunnelOperationsTest, HealthTurnsFalseWhenTheChildDies) {
  // die_after_ms makes the fake tunnel exit on its own after about 500 ms; waitUntil then polls
  // until health turns false.
  relayScenario({{"die_after_ms", 500}});
  start("vm-dying");

  EXPECT_TRUE(
      waitUntil([] { return !ops::checkConnectionHealth(kProject, kZone, "vm-dying", 22); }));
}

TEST_F(TunnelOperationsTest, CleanupRemovesOnlyDeadTunnels) {
  // The vm-zombie rule also matches on the instance name and is listed before the general relay
  // rule, which serves vm-alive. The zombie dies after 300 ms and writes Connection lost. after
  // the error prefix.
  env.writeScenario({{"rules",
                      {{{"match", {"compute", "start-iap-tunnel", "vm-zombie"}},
                        {"tunnel", {{"target_port", sshd->port()}, {"die_after_ms", 300}}},
                        {"stderr", kTunnelError + "Connection lost.\n"}},
                       relayRule()}}});
  start("vm-zombie");
  const uint16_t alive = start("vm-alive");
  ASSERT_TRUE(
      waitUntil([] { return !ops::checkConnectionHealth(kProject, kZone, "vm-zombie", 22); }));

  const auto removed = ops::cleanupDeadConnections();

  ASSERT_EQ(removed->size(), 1u);
  // Each removed tunnel is listed as one entry naming instance:port. The second cleanup at the end
  // shows a removed tunnel is gone for good.
  EXPECT_NE(removed->front().find("vm-zombie:22"), std::string::npos) << removed->front();
  EXPECT_TRUE(ops::checkConnectionHealth(kProject, kZone, "vm-alive", 22));
  EXPECT_EQ(tunnelOwnerOfLocalPort(alive)->instanceName, "vm-alive");
  EXPECT_TRUE(ops::cleanupDeadConnections()->empty());
}

TEST_F(TunnelOperationsTest, ADeadTunnelIsReopenedByTheNextStart) {
  relayScenario({{"die_after_ms", 300}});
  start("vm-reopen");
  ASSERT_TRUE(
      waitUntil([] { return !ops::checkConnectionHealth(kProject, kZone, "vm-reopen", 22); }));
  // A scenario without die_after_ms lets the reopened tunnel stay up. The next start must see that
  // the old tunnel is dead and run the CLI again instead of returning its port.
  relayScenario();

  const uint16_t port = start("vm-reopen");

  EXPECT_TRUE(ops::checkConnectionHealth(kProject, kZone, "vm-reopen", 22));
  EXPECT_TRUE(testing::firstLineFrom(port).has_value());
}

// The CLI binds what it can of "localhost": with 127.0.0.1 of its port held by a program that
// says nothing, it listens on ::1 alone, and every check must reach it there.
TEST_F(TunnelOperationsTest, AnotherProgramOnTheOtherLoopbackAddressIsNotTakenForTheTunnel) {
  fixtures::SilentListener squatter("127.0.0.1");
  if (!fixtures::SilentListener::canListenOn("::1")) GTEST_SKIP() << "no IPv6 loopback here";
  relayScenario({{"listen", {{"address", "::1"}, {"port", squatter.port()}}}});

  const uint16_t port = start("vm-beside");

  EXPECT_EQ(port, squatter.port());
  EXPECT_EQ(tunnelOwnerOfLocalPort(port)->loopbackAddress, "::1");
  EXPECT_NO_THROW(ops::measureConnectionLatency(kProject, kZone, "vm-beside", 22))
      << "the sshd's banner comes through the tunnel, not from the silent program";
  EXPECT_TRUE(ops::checkConnectionHealth(kProject, kZone, "vm-beside", 22));
}

TEST_F(TunnelOperationsTest, LatencyIsMeasuredOnlyForAnOpenTunnel) {
  relayScenario();
  start("vm-latency");

  EXPECT_NO_THROW(ops::measureConnectionLatency(kProject, kZone, "vm-latency", 22));
  // Latency of a key with no tunnel throws NativeErrorException instead of returning a value.
  EXPECT_THROW(ops::measureConnectionLatency(kProject, kZone, "vm-unknown", 22),
               core::NativeErrorException);
}

}  // namespace
}  // namespace torvane::native::tunnels
