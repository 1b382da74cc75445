// The ground of an end-to-end test: the real torvane-desktop from its bundle, started by the test
// against the real gcloud CLI and the local cloud, and driven through the accessibility bus.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/fixtures/local_cloud/local_cloud.h"
#include "tests/fixtures/support/test_env.h"

namespace torvane::e2e {

class DesktopSession : public ::testing::Test {
 protected:
  void SetUp() override;

  void startProgram();
  // Runs the driver with `steps` against the started program, reading both programs' output
  // meanwhile so that neither blocks on a full pipe.
  void drive(const std::vector<std::string>& steps);
  // Runs the real CLI against the cloud, as the program would; fails the test when it fails.
  void runCli(const std::vector<std::string>& arguments);

  std::string report(const fixtures::ChildProcess& driver) const;
  bool cloudReceived(const std::string& requestLine) const;
  bool gcloudWasAsked(const std::vector<std::string>& argv) const;

  fixtures::IsolatedEnvironment environment_;
  fixtures::LocalCloud cloud_{environment_};
  std::unique_ptr<fixtures::ChildProcess> program_;
};

// The default world's projects that ada may use, by id and name.
const std::vector<std::pair<std::string, std::string>>& usableProjects();
// Steps that choose those projects, then show only the rows whose name holds `search`.
std::vector<std::string> stepsToFind(const std::string& search);

}  // namespace torvane::e2e
