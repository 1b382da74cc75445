// Tunnels opened by the real CLI through the local cloud's IAP relay: what they reach, how their
// round trip is timed, and the failure kind and text of the starts the cloud refuses.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <tuple>

#include "native/generated/handlers.h"
#include "native/src/core/native_errors.h"
#include "tests/fixtures/local_cloud/local_cloud.h"
#include "tests/fixtures/support/test_env.h"
#include "tests/native/tunnels/banner.h"

namespace torvane::native::tunnels {
namespace {

using fixtures::IsolatedEnvironment;
using fixtures::LocalCloud;
using fixtures::SshdServer;
using fixtures::waitUntil;
using ::testing::HasSubstr;
using ::testing::Not;

const std::string kProject = "alpha-project";
const std::string kZone = "europe-west1-b";
const std::string kVm = "web-frontend";

class RealCliTunnels : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { sshd = new SshdServer(); }
  static void TearDownTestSuite() {
    delete sshd;
    sshd = nullptr;
  }
  void SetUp() override {
    auto world = LocalCloud::withPort(LocalCloud::defaultWorld(), kVm, 22,
                                      "127.0.0.1:" + std::to_string(sshd->port()));
    world = LocalCloud::withPort(world, kVm, 3389, "refuse");
    cloud = std::make_unique<LocalCloud>(env, world);
  }
  void TearDown() override {
    for (const auto& [project, instance, port] : started)
      ops::stopConnection(project, kZone, instance, port);
  }

  uint16_t start(const std::string& instance, uint16_t remotePort,
                 const std::string& project = kProject) {
    started.emplace_back(project, instance, remotePort);
    return ops::startConnection(project, kZone, instance, remotePort);
  }

  static SshdServer* sshd;
  IsolatedEnvironment env;
  std::unique_ptr<LocalCloud> cloud;
  std::vector<std::tuple<std::string, std::string, uint16_t>> started;
};

SshdServer* RealCliTunnels::sshd = nullptr;

int websocketSessions(const LocalCloud& cloud) {
  const auto requests = cloud.requests();
  return static_cast<int>(std::count_if(requests.begin(), requests.end(), [](const auto& request) {
    return request["method"] == "WEBSOCKET";
  }));
}

TEST_F(RealCliTunnels, AStartedTunnelReachesTheVmsSshServerThroughTheRelay) {
  const uint16_t port = start(kVm, 22);

  const auto banner = testing::firstLineFrom(port);
  ASSERT_TRUE(banner.has_value());
  EXPECT_TRUE(banner->starts_with("SSH-2.0-")) << *banner;
  EXPECT_TRUE(ops::checkConnectionHealth(kProject, kZone, kVm, 22));
  EXPECT_EQ(cloud->cliCalls().front(),
            (std::vector<std::string>{"compute", "start-iap-tunnel", kVm, "22",
                                      "--local-host-port=localhost:0", "--zone=" + kZone,
                                      "--project=" + kProject, "--quiet"}));
  bool relayed = false;
  for (const auto& request : cloud->requests()) {
    relayed = relayed || (request["method"] == "WEBSOCKET" && request["query"]["port"] == "22" &&
                          request["account"] == "ada@example.com");
  }
  EXPECT_TRUE(relayed);
}

// A health check reads the tunnel's own state: it opens no session to the VM through the relay,
// which would cost the CLI a new websocket and the VM's server a connection each time.
TEST_F(RealCliTunnels, AHealthCheckOpensNoSessionThroughTheTunnel) {
  const uint16_t port = start(kVm, 22);
  // The start's own connection has crossed the relay once its timing is taken.
  ops::measureConnectionLatency(kProject, kZone, kVm, 22);
  const int before = websocketSessions(*cloud);

  for (int check = 0; check < 3; ++check) {
    EXPECT_TRUE(ops::checkConnectionHealth(kProject, kZone, kVm, 22));
  }
  // A session of its own, after the checks: only it reaches the relay.
  ASSERT_TRUE(testing::firstLineFrom(port).has_value());
  EXPECT_EQ(websocketSessions(*cloud), before + 1);
}

// The relay delays every frame on its way: the server's banner comes at least that late, whereas
// a connection to the CLI's own listener never crosses the tunnel. The first timing is that of
// the connection the start made to see the tunnel accept, so it costs the CLI no session more.
TEST_F(RealCliTunnels, LatencyIsARoundTripThroughTheTunnelFirstTimedByTheStart) {
  cloud->changeSettings({{"latency_ms", 150}});
  start(kVm, 22);

  EXPECT_GE(ops::measureConnectionLatency(kProject, kZone, kVm, 22), 150u);
  // The CLI's own check before it listens, and the start's connection.
  EXPECT_EQ(websocketSessions(*cloud), 2);
  EXPECT_GE(ops::measureConnectionLatency(kProject, kZone, kVm, 22), 150u);
  EXPECT_EQ(websocketSessions(*cloud), 3);
}

// A server that answered once is timed again after a wait that ran out, not taken for silent.
TEST_F(RealCliTunnels, ASlowMomentLeavesASpeakingServerTimed) {
  start(kVm, 22);
  ops::measureConnectionLatency(kProject, kZone, kVm, 22);
  cloud->changeSettings({{"latency_ms", 12'000}});

  EXPECT_THAT([] { ops::measureConnectionLatency(kProject, kZone, kVm, 22); },
              ::testing::ThrowsMessage<core::NativeErrorException>(HasSubstr("did not answer")));
  cloud->changeSettings({{"latency_ms", 0}});
  EXPECT_NO_THROW(ops::measureConnectionLatency(kProject, kZone, kVm, 22));
}

TEST_F(RealCliTunnels, LatencyOfAServerThatWaitsForItsClientIsUnknown) {
  start(kVm, 7);  // an echo: it says nothing first

  for (int call = 0; call < 2; ++call) {
    EXPECT_THAT([] { ops::measureConnectionLatency(kProject, kZone, kVm, 7); },
                ::testing::ThrowsMessage<core::NativeErrorException>(HasSubstr("no round trip")));
  }
  EXPECT_TRUE(ops::checkConnectionHealth(kProject, kZone, kVm, 7));
}

struct RefusedStart {
  std::string name;
  std::string project;
  std::string instance;
  uint16_t port;
  std::string kind;
  std::string explanation;
};

void PrintTo(const RefusedStart& refused, std::ostream* out) {
  *out << refused.name;
}

class RealCliTunnelFailures : public RealCliTunnels,
                              public ::testing::WithParamInterface<RefusedStart> {};

TEST_P(RealCliTunnelFailures, ReportTheKindAndOnlyTheLinesThatExplainIt) {
  const auto& refused = GetParam();
  try {
    start(refused.instance, refused.port, refused.project);
    FAIL() << "the start succeeded";
  } catch (const core::TunnelFailureException& e) {
    EXPECT_EQ(e.failure().kind, refused.kind);
    ASSERT_TRUE(e.failure().message.has_value());
    const std::string& message = *e.failure().message;
    EXPECT_THAT(message, HasSubstr(refused.explanation));
    for (const char* chatter : {"Picking local unused port", "Testing if tunnel connection works",
                                "NumPy", "bandwidth"}) {
      EXPECT_THAT(message, Not(HasSubstr(chatter)));
    }
  }
  EXPECT_FALSE(ops::checkConnectionHealth(refused.project, kZone, refused.instance, refused.port));
}

INSTANTIATE_TEST_SUITE_P(
    CloudRefusals, RealCliTunnelFailures,
    ::testing::Values(
        RefusedStart{"StoppedVm", kProject, "batch-worker", 22, "instance_not_running",
                     "VM batch-worker is TERMINATED"},
        RefusedStart{"ClosedPort", kProject, kVm, 3389, "firewall_blocked",
                     "4003: 'failed to connect to backend'"},
        RefusedStart{"MissingVm", kProject, "ghost-vm", 22, "instance_not_found",
                     "The resource 'projects/alpha-project/zones/europe-west1-b/instances/"
                     "ghost-vm' was not found"},
        RefusedStart{"NoRightToTheVm", "restricted-project", "hidden-vm", 22, "permission_denied",
                     "Required 'compute.instances.get' permission"}),
    [](const auto& info) { return info.param.name; });

TEST_F(RealCliTunnels, ADeadTunnelIsExplainedByItsEndNotByTheCliHints) {
  start(kVm, 22);
  // The wrapper execs the CLI: its recorded pid is the tunnel's process.
  const int pid = cloud->cliInvocations().at(0)["pid"].get<int>();
  ASSERT_EQ(::kill(pid, SIGKILL), 0);
  ASSERT_TRUE(waitUntil([] { return !ops::checkConnectionHealth(kProject, kZone, kVm, 22); }));

  const auto removed = ops::cleanupDeadConnections();

  ASSERT_EQ(removed->size(), 1u);
  EXPECT_THAT(removed->front(), HasSubstr("killed by signal 9"));
  EXPECT_THAT(removed->front(), Not(HasSubstr("bandwidth")));
  EXPECT_THAT(removed->front(), Not(HasSubstr("NumPy")));
}

}  // namespace
}  // namespace torvane::native::tunnels
