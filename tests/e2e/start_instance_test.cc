// The real torvane-desktop, started from its bundle under the test display against the real gcloud
// CLI and the local cloud, driven through the accessibility bus as a user drives it: choose
// projects, search, right-click a stopped instance and start it.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "tests/fixtures/local_cloud/local_cloud.h"
#include "tests/fixtures/support/test_env.h"

namespace torvane::e2e {
namespace {

using fixtures::ChildProcess;
using fixtures::ExitStatus;
using fixtures::IsolatedEnvironment;
using fixtures::LocalCloud;
using fixtures::waitUntil;

constexpr auto kDriverLimit = std::chrono::seconds(90);

class DesktopSession : public ::testing::Test {
 protected:
  void SetUp() override {
    environment_.setVariable("TORVANE_NATIVE_DIR", TORVANE_BUNDLE_LIB_DIR);
    environment_.setVariable("GSETTINGS_BACKEND", "memory");
    // The toolkit publishes its widgets on the accessibility bus only without this.
    environment_.unsetVariable("NO_AT_BRIDGE");
    environment_.unsetVariable("TORVANE_APP_LIBRARY");
  }

  // Runs the driver with `steps` against the started program, reading both programs' output
  // meanwhile so that neither blocks on a full pipe.
  void drive(const std::vector<std::string>& steps) {
    std::vector<std::string> argv{"/usr/bin/python3", TORVANE_E2E_DRIVER,
                                  std::to_string(program_->pid())};
    argv.insert(argv.end(), steps.begin(), steps.end());
    ChildProcess driver(argv);
    const auto deadline = std::chrono::steady_clock::now() + kDriverLimit;
    std::optional<ExitStatus> status;
    while (!(status = driver.waitForExit(std::chrono::milliseconds(20))) &&
           std::chrono::steady_clock::now() < deadline) {
      program_->readStderrLine(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(status.has_value()) << "the driver did not finish\n" << report(driver);
    ASSERT_TRUE(status->exitedWith(0)) << report(driver);
  }

  std::string report(const ChildProcess& driver) const {
    return "driver steps:\n" + driver.stdoutText() + "\ndriver stderr:\n" + driver.stderrText() +
           "\nprogram stderr:\n" + program_->stderrText();
  }

  bool cloudReceived(const std::string& requestLine) const {
    const auto lines = cloud_.requestLines();
    return std::find(lines.begin(), lines.end(), requestLine) != lines.end();
  }

  bool gcloudWasAsked(const std::vector<std::string>& argv) const {
    const auto calls = cloud_.cliCalls();
    return std::find(calls.begin(), calls.end(), argv) != calls.end();
  }

  IsolatedEnvironment environment_;
  LocalCloud cloud_{environment_};
  std::unique_ptr<ChildProcess> program_;
};

TEST_F(DesktopSession, StartingAStoppedInstanceFromItsMenuReachesTheCloud) {
  const std::string project = "alpha-project";
  const std::string zone = "europe-west1-b";
  const std::string target = "batch-worker";
  ASSERT_EQ(cloud_.instance(project, zone, target)["status"], "TERMINATED");
  program_ = std::make_unique<ChildProcess>(std::vector<std::string>{TORVANE_DESKTOP_PROGRAM});

  const std::vector<std::pair<std::string, std::string>> projects{
      {"alpha-project", "Alpha"}, {"beta-project", "Beta"}, {"gamma-project", "Gamma"}};
  std::vector<std::string> steps{"dashboard", "open-projects"};
  for (const auto& [id, name] : projects) steps.push_back("tick:" + name);
  steps.insert(steps.end(), {"done", "search:batch-w", "row:" + target, "no-row:batch-nightly",
                             "no-row:web-frontend", "menu:" + target, "choose:Start"});
  ASSERT_NO_FATAL_FAILURE(drive(steps));

  for (const auto& [id, name] : projects) {
    EXPECT_TRUE(gcloudWasAsked(
        {"compute", "instances", "list", "--project=" + id, "--format=json", "--quiet"}))
        << "ticking " << id << " loads its instances";
  }
  // The REST variant is tried first; the instance runs once its operation is done.
  const std::string start =
      "POST /compute/v1/projects/" + project + "/zones/" + zone + "/instances/" + target + "/start";
  EXPECT_TRUE(waitUntil([&] {
    program_->readStderrLine(std::chrono::milliseconds(5));
    return cloudReceived(start) && cloud_.instance(project, zone, target)["status"] == "RUNNING";
  })) << "the start never reached the cloud\nprogram stderr:\n"
      << program_->stderrText();
}

}  // namespace
}  // namespace torvane::e2e
