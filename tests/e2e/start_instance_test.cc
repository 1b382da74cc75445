// The real torvane-desktop, started from its bundle under the test display against the real gcloud
// CLI and the local cloud, driven through the accessibility bus as a user drives it: choose
// projects, search, right-click a stopped instance and start it.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "tests/fixtures/desktop/desktop_program.h"
#include "tests/fixtures/local_cloud/local_cloud.h"
#include "tests/fixtures/support/test_env.h"

namespace torvane::e2e {
namespace {

using fixtures::DesktopDriver;
using fixtures::DesktopProgram;
using fixtures::IsolatedEnvironment;
using fixtures::LocalCloud;
using fixtures::waitUntil;

constexpr auto kDriverLimit = std::chrono::seconds(90);

class DesktopSession : public ::testing::Test {
 protected:
  void drive(const std::vector<std::string>& steps) {
    DesktopDriver driver(*program_, steps);
    ASSERT_TRUE(driver.finish(kDriverLimit)) << driver.report();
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
  std::unique_ptr<DesktopProgram> program_;
};

TEST_F(DesktopSession, StartingAStoppedInstanceFromItsMenuReachesTheCloud) {
  const std::string project = "alpha-project";
  const std::string zone = "europe-west1-b";
  const std::string target = "batch-worker";
  ASSERT_EQ(cloud_.instance(project, zone, target)["status"], "TERMINATED");
  program_ = std::make_unique<DesktopProgram>(environment_);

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
    program_->process().readStderrLine(std::chrono::milliseconds(5));
    return cloudReceived(start) && cloud_.instance(project, zone, target)["status"] == "RUNNING";
  })) << "the start never reached the cloud\nprogram stderr:\n"
      << program_->process().stderrText();
}

}  // namespace
}  // namespace torvane::e2e
