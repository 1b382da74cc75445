// Tunnels end with the process that opened them, however it ends.
#include <gtest/gtest.h>
#include <signal.h>

#include <fstream>

#include "tests/fixtures/support/test_env.h"

namespace torvane::native::tunnels {
namespace {

using namespace std::chrono_literals;
using fixtures::ChildProcess;
using fixtures::IsolatedEnvironment;
using fixtures::SshdServer;
using fixtures::waitUntil;

// The parameter is how the holder process ends. One sshd is shared by the whole suite and is the
// target of every tunnel.
class TunnelLifetimeTest : public ::testing::TestWithParam<std::string> {
 protected:
  static void SetUpTestSuite() { sshd = new SshdServer(); }
  static void TearDownTestSuite() {
    delete sshd;
    sshd = nullptr;
  }
  void SetUp() override {
    // The fake gcloud in each test answers start-iap-tunnel by forwarding to the shared sshd.
    env.writeScenario({{"rules",
                        {{{"match", {"compute", "start-iap-tunnel"}},
                          {"tunnel", {{"target_port", sshd->port()}}}}}}});
  }

  // Whether the fake gcloud that served the tunnel has ended (gone, or a zombie nobody reaped).
  bool tunnelProcessEnded() const {
    // The first recorded invocation is the tunnel. The third field of /proc/<pid>/stat is the
    // process state, and a stat file that can't be read means the process is gone.
    const int pid = env.recordedInvocations().at(0)["pid"].get<int>();
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string pidText, name, state;
    return !(stat >> pidText >> name >> state) || state == "Z";
  }

  static SshdServer* sshd;
  IsolatedEnvironment env;
};

SshdServer* TunnelLifetimeTest::sshd = nullptr;

TEST_P(TunnelLifetimeTest, TheTunnelEndsWithItsProcess) {
  // The holder binary runs with the ending under test, and its first line reports the tunnel's
  // local port.
  ChildProcess holder({TORVANE_TUNNEL_HOLDER, GetParam()});
  const auto line = holder.readStdoutLine(60s);
  ASSERT_TRUE(line && line->starts_with("PORT=")) << holder.stderrText();
  const auto port = static_cast<uint16_t>(std::stoi(line->substr(5)));

  // For "wait", the port must accept connections before the kill, so the later check shows that
  // the kill closed it. "shutdown" waits for SHUT, and "exit" needs no extra step.
  if (GetParam() == "wait") {
    ASSERT_TRUE(fixtures::portAccepts(port));
    holder.sendSignal(SIGKILL);
  } else if (GetParam() == "shutdown") {
    ASSERT_EQ(holder.readStdoutLine(60s), "SHUT");
  }

  // For every ending, both the listening port and the process serving the tunnel must be gone.
  EXPECT_TRUE(waitUntil([&] { return !fixtures::portAccepts(port); }));
  EXPECT_TRUE(waitUntil([&] { return tunnelProcessEnded(); }));
}

INSTANTIATE_TEST_SUITE_P(Endings, TunnelLifetimeTest,
                         ::testing::Values("exit", "wait", "shutdown"));

}  // namespace
}  // namespace torvane::native::tunnels
