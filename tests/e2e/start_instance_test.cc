// The real torvane-desktop, started from its bundle under the test display against the fake gcloud
// and the Compute REST fake, driven through the accessibility bus as a user drives it: choose
// projects, search, right-click a stopped instance and start it.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "tests/e2e/cloud_scenario.h"
#include "tests/fixtures/compute_rest_fake/compute_rest_fake.h"
#include "tests/fixtures/support/test_env.h"

namespace torvane::e2e {
namespace {

using fixtures::ChildProcess;
using fixtures::ComputeRestFake;
using fixtures::ExitStatus;
using fixtures::IsolatedEnvironment;
using fixtures::waitUntil;

constexpr auto kDriverLimit = std::chrono::seconds(90);

class DesktopSession : public ::testing::Test {
 protected:
  void SetUp() override {
    environment_.setVariable("CLOUDSDK_API_ENDPOINT_OVERRIDES_COMPUTE", rest_.baseUrl());
    environment_.setVariable("TORVANE_NATIVE_DIR", TORVANE_BUNDLE_LIB_DIR);
    environment_.setVariable("GSETTINGS_BACKEND", "memory");
    // The toolkit publishes its widgets on the accessibility bus only without this.
    environment_.unsetVariable("NO_AT_BRIDGE");
    environment_.unsetVariable("TORVANE_APP_LIBRARY");
    environment_.writeScenario(gcloudScenario());
    rest_.writeScenario(computeRestScenario());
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

  bool restReceived(const std::string& requestLine) const {
    for (const auto& request : rest_.requests()) {
      if (request["method"].get<std::string>() + " " + request["path"].get<std::string>() ==
          requestLine) {
        return true;
      }
    }
    return false;
  }

  bool gcloudWasAsked(const std::vector<std::string>& argv) const {
    const auto calls = environment_.recordedCalls();
    return std::find(calls.begin(), calls.end(), argv) != calls.end();
  }

  IsolatedEnvironment environment_;
  ComputeRestFake rest_;
  std::unique_ptr<ChildProcess> program_;
};

TEST_F(DesktopSession, StartingAStoppedInstanceFromItsMenuReachesTheCloud) {
  const FakeInstance& target = fakeInstances()[1];
  ASSERT_EQ(target.status, "STOPPED");
  program_ = std::make_unique<ChildProcess>(std::vector<std::string>{TORVANE_DESKTOP_PROGRAM});

  std::vector<std::string> steps{"dashboard", "open-projects"};
  for (const FakeProject& project : fakeProjects()) steps.push_back("tick:" + project.name);
  steps.insert(steps.end(), {"done", "search:batch-w", "row:" + target.name, "no-row:batch-nightly",
                             "no-row:web-frontend", "menu:" + target.name, "choose:Start"});
  ASSERT_NO_FATAL_FAILURE(drive(steps));

  for (const FakeProject& project : fakeProjects()) {
    EXPECT_TRUE(gcloudWasAsked(
        {"compute", "instances", "list", "--project=" + project.id, "--format=json", "--quiet"}))
        << "ticking " << project.id << " loads its instances";
  }
  // The REST variant is tried first; it is done once its zone operation has been waited for.
  const std::string start = powerChangeRequest(target, "start");
  const std::string operationWait = operationWaitRequest(target, "start");
  EXPECT_TRUE(waitUntil([&] {
    program_->readStderrLine(std::chrono::milliseconds(5));
    return restReceived(start) && restReceived(operationWait);
  })) << "the start never reached the Compute API\nprogram stderr:\n"
      << program_->stderrText();
}

}  // namespace
}  // namespace torvane::e2e
