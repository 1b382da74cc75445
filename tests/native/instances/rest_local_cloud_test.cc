// The REST variant against the local cloud, with the real CLI's access token: power changes that
// wait for their operation, also when the API holds the wait longer than a request may take.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "native/generated/handlers.h"
#include "native/src/core/native_errors.h"
#include "native/src/rest/compute_client.h"
#include "native/src/rest/zone_operation.h"
#include "tests/fixtures/local_cloud/local_cloud.h"

namespace torvane::native::instances {
namespace {

using fixtures::IsolatedEnvironment;
using fixtures::LocalCloud;
using ::testing::HasSubstr;
using ::testing::ThrowsMessage;

const std::string kProject = "alpha-project";
const std::string kZone = "europe-west1-b";

TEST(RestLocalCloud, PowerChangesReachTheCloudOnceTheirOperationIsDone) {
  IsolatedEnvironment env;
  LocalCloud cloud(env);
  const auto status = [&] {
    return cloud.instance(kProject, kZone, "batch-worker")["status"];
  };

  ops::startInstanceClientLib(kProject, kZone, "batch-worker");
  EXPECT_EQ(status(), "RUNNING");
  ops::suspendInstanceClientLib(kProject, kZone, "batch-worker");
  EXPECT_EQ(status(), "SUSPENDED");
  ops::resumeInstanceClientLib(kProject, kZone, "batch-worker");
  ops::stopInstanceClientLib(kProject, kZone, "batch-worker");
  EXPECT_EQ(status(), "TERMINATED");
  for (const auto& request : cloud.requests()) {
    if (request["path"].get<std::string>().starts_with("/compute/")) {
      EXPECT_EQ(request["account"], "ada@example.com") << request.dump();
    }
  }
}

// The API answers a wait when the operation is done or after about two minutes; a request that
// gets no answer in its own time is no failure of the operation.
TEST(RestLocalCloud, AWaitWithoutAnAnswerInTimeIsAskedAgainUntilTheOperationIsDone) {
  IsolatedEnvironment env;
  LocalCloud cloud(env);
  cloud.changeSettings({{"operation_ms", 3500}});
  const rest::ComputeClient client;
  const auto operation =
      client.post("projects/" + kProject + "/zones/" + kZone + "/instances/batch-worker/start");

  rest::waitForZoneOperation(client, kProject, kZone, operation, "start of instance batch-worker",
                             std::chrono::minutes(2), std::chrono::seconds(1));

  EXPECT_EQ(cloud.instance(kProject, kZone, "batch-worker")["status"], "RUNNING");
  const std::string wait =
      "POST /compute/v1/projects/alpha-project/zones/europe-west1-b/"
      "operations/" +
      operation["name"].get<std::string>() + "/wait";
  const auto lines = cloud.requestLines();
  EXPECT_GE(std::count(lines.begin(), lines.end(), wait), 2);
}

TEST(RestLocalCloud, AProjectTheAccountMayNotListIsAPermissionFailure) {
  IsolatedEnvironment env;
  LocalCloud cloud(env);
  EXPECT_THAT([] { ops::listInstancesClientLib("restricted-project"); },
              ThrowsMessage<core::NativeErrorException>(
                  HasSubstr("403 forbidden: Required 'compute.instances.list' permission")));
}

}  // namespace
}  // namespace torvane::native::instances
