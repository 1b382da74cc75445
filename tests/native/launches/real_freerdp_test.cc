// The launch's own FreeRDP command and input given to the real xfreerdp, logging in to a real xrdp
// that checks a throw-away user's password: what the user does with "Connect RDP".
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "native/generated/handlers.h"
#include "tests/fixtures/support/file_text.h"
#include "tests/native/launches/xrdp_server.h"

namespace torvane::native::launches {
namespace {

namespace fs = std::filesystem;
using testing::XrdpServer;
using testing::XrdpVerdict;

class RealFreeRdpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const auto why = XrdpServer::cannotRun()) GTEST_SKIP() << *why;
    ASSERT_TRUE(fs::exists("/usr/bin/xfreerdp")) << "FreeRDP is missing: run scripts/setup";
    ASSERT_NE(std::getenv("DISPLAY"), nullptr)
        << "xfreerdp needs a display: run the tests in scripts/in_test_session";
    server = std::make_unique<XrdpServer>();
    // The real client, its pid and what it printed kept: it is started detached, as for the user.
    const fs::path program = env.binDir() / "xfreerdp";
    std::ofstream(program) << "#!/bin/sh\necho $$ >> '" << pids().string()
                           << "'\nexec /usr/bin/xfreerdp \"$@\" >> '" << said().string()
                           << "' 2>&1\n";
    fs::permissions(program, fs::perms::owner_all);
  }
  void TearDown() override {
    endClients();
    server.reset();
  }

  fs::path pids() const { return env.path("xfreerdp.pids"); }
  fs::path said() const { return env.path("xfreerdp.log"); }

  RdpSettings connectDialog(const std::string& password) const {
    RdpSettings settings;
    settings.client = RdpClientType::freeRdp;
    settings.username = server->user();
    settings.password = password;
    settings.width = 1920;
    settings.height = 1080;
    return settings;
  }

  // What the server decided on this launch's login.
  XrdpVerdict logIn(const RdpSettings& settings) {
    const RdpLaunchResult launched = ops::launchRdp(server->port(), "win-1", settings);
    EXPECT_EQ(launched.client, RdpClientType::freeRdp);
    const XrdpVerdict verdict = server->nextVerdict();
    // The client still runs: its command line and environment hold no password.
    std::istringstream lines(fixtures::readFile(pids()));
    for (std::string pid; lines >> pid;) {
      for (const char* what : {"cmdline", "environ"}) {
        EXPECT_EQ(fixtures::readFile("/proc/" + pid + "/" + what).find(*settings.password),
                  std::string::npos)
            << what;
      }
    }
    endClients();
    return verdict;
  }

  void endClients() {
    std::istringstream lines(fixtures::readFile(pids()));
    for (pid_t pid = 0; lines >> pid;) testing::endProcessesOf(static_cast<uid_t>(-1), pid);
  }

  std::string whatHappened() const {
    return "\n--- xfreerdp:\n" + fixtures::readFile(said()) + "\n--- xrdp-sesman:\n" +
           (server ? server->log() : "");
  }

  fixtures::IsolatedEnvironment env{{.onlyPrograms = std::vector<std::string>{}}};
  std::unique_ptr<XrdpServer> server;
};

// One test: xrdp finds its session manager on the one port the system's configuration names.
TEST_F(RealFreeRdpTest, TheRealClientLogsInWithThePasswordTheUserTyped) {
  EXPECT_EQ(logIn(connectDialog(server->password())), XrdpVerdict::loggedIn) << whatHappened();

  RdpSettings withDomain = connectDialog(server->password());
  withDomain.domain = "WORKGROUP";
  EXPECT_EQ(logIn(withDomain), XrdpVerdict::loggedIn) << "with a domain" << whatHappened();

  // The server checks what the client sent: the logins above are the password's doing.
  EXPECT_EQ(logIn(connectDialog("not " + server->password())), XrdpVerdict::refused)
      << "a wrong password" << whatHappened();
}

}  // namespace
}  // namespace torvane::native::launches
