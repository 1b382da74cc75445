// The real torvane-desktop, started from its bundle under the test display against the real gcloud
// CLI and the local cloud, driven through the accessibility bus as a user drives it: choose
// projects, search, right-click a stopped instance and start it.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "tests/e2e/desktop_session.h"

namespace torvane::e2e {
namespace {

using fixtures::waitUntil;

TEST_F(DesktopSession, StartingAStoppedInstanceFromItsMenuReachesTheCloud) {
  const std::string project = "alpha-project";
  const std::string zone = "europe-west1-b";
  const std::string target = "batch-worker";
  ASSERT_EQ(cloud_.instance(project, zone, target)["status"], "TERMINATED");
  startProgram();

  std::vector<std::string> steps = stepsToFind("batch-w");
  steps.insert(steps.end(), {"row:" + target, "no-row:batch-nightly", "no-row:web-frontend",
                             "menu:" + target, "choose:Start"});
  ASSERT_NO_FATAL_FAILURE(drive(steps));

  for (const auto& [id, name] : usableProjects()) {
    EXPECT_TRUE(gcloudWasAsked(
        {"compute", "instances", "list", "--project=" + id, "--format=json", "--quiet"}))
        << "ticking " << id << " loads its instances";
  }
  // The REST variant is tried first; the instance runs once its operation is done.
  const std::string start =
      "POST /compute/v1/projects/" + project + "/zones/" + zone + "/instances/" + target + "/start";
  EXPECT_TRUE(waitUntil(
      [&] {
        program_->readStderrLine(std::chrono::milliseconds(5));
        return cloudReceived(start) &&
               cloud_.instance(project, zone, target)["status"] == "RUNNING";
      },
      std::chrono::minutes(3)))
      << "the start never reached the cloud\nprogram stderr:\n"
      << program_->stderrText();
}

// The CLI writes a failed operation as a "---" block of its error's code and message: the
// snackbar says that message, not the block's first line.
TEST_F(DesktopSession, AStartTheCloudFailsIsToldWithTheCloudsMessage) {
  cloud_.changeInstance(
      {{"project", "alpha-project"},
       {"zone", "europe-west1-b"},
       {"name", "batch-worker"},
       {"operation_errors",
        {{"start",
          {"ZONE_RESOURCE_POOL_EXHAUSTED",
           "The zone 'projects/alpha-project/zones/europe-west1-b' does not have enough "
           "resources available to fulfill the request.  Try a different zone, or try again "
           "later."}}}}});
  startProgram();

  std::vector<std::string> steps = stepsToFind("batch-w");
  steps.insert(steps.end(),
               {"row:batch-worker", "menu:batch-worker", "choose:Start",
                "text:Failed to start instance: The zone 'projects/alpha-project/zones/"
                "europe-west1-b' does not have enough resources available*",
                "press:Details", "dialog:Details"});
  ASSERT_NO_FATAL_FAILURE(drive(steps));
  EXPECT_EQ(cloud_.instance("alpha-project", "europe-west1-b", "batch-worker")["status"],
            "TERMINATED");
}

}  // namespace
}  // namespace torvane::e2e
