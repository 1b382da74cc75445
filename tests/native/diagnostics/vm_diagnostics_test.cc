// A VM's diagnostics: its description, with the guest agent asked only when it can answer.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "native/generated/handlers.h"
#include "native/src/core/native_errors.h"
#include "tests/fixtures/support/isolated_environment.h"
#include "tests/native/instances/instance_resources.h"

namespace torvane::native::diagnostics {
namespace {

using fixtures::IsolatedEnvironment;
using Args = std::vector<std::string>;
using ::testing::HasSubstr;
using ::testing::ThrowsMessage;

// Builds on the shared instance resource: timestamps with offsets, one external NAT address and a
// second non-boot, read-only disk whose source ends in data-disk.
nlohmann::json describedVm(const std::string& status) {
  auto vm = instance_fixtures::instanceResource("vm-1", "europe-west1-b", "e2-standard-2", status);
  vm["creationTimestamp"] = "2026-01-02T03:04:05.678-08:00";
  vm["lastStartTimestamp"] = "2026-07-01T10:00:00.000-07:00";
  vm["networkInterfaces"][0]["accessConfigs"] = {
      {{"name", "External NAT"}, {"natIP", "34.1.2.3"}, {"networkTier", "PREMIUM"}}};
  vm["disks"].push_back(
      {{"boot", false},
       {"autoDelete", false},
       {"deviceName", "data"},
       {"mode", "READ_ONLY"},
       {"type", "PERSISTENT"},
       {"source", std::string(instance_fixtures::kApi) +
                      "projects/my-project/zones/europe-west1-b/disks/data-disk"}});
  return vm;
}

// Answers the describe call for vm-1 with the given resource.
nlohmann::json describeRule(const nlohmann::json& vm) {
  return {{"match", {"compute", "instances", "describe", "vm-1"}}, {"stdout", vm}};
}

// A running VM gets a second call, the guest attributes query, and ShortName and Version fill
// osType and osVersion.
TEST(VmDiagnostics, DescribesARunningVmWithItsGuestAgent) {
  IsolatedEnvironment env;
  env.writeScenario(
      {{"rules",
        {describeRule(describedVm("RUNNING")),
         {{"match", {"compute", "instances", "get-guest-attributes", "vm-1"}},
          {"stdout",
           {{{"namespace", "guestInventory"}, {"key", "ShortName"}, {"value", "debian"}},
            {{"namespace", "guestInventory"}, {"key", "Version"}, {"value", "12"}},
            {{"namespace", "guestInventory"}, {"key", "Hostname"}, {"value", "vm-1"}}}}}}}});
  const auto d = ops::getInstanceDiagnostics("my-project", "europe-west1-b", "vm-1");
  EXPECT_EQ(d.projectId, "my-project");
  EXPECT_EQ(d.zone, "europe-west1-b");
  EXPECT_EQ(d.status, "RUNNING");
  EXPECT_EQ(d.machineType, "e2-standard-2");
  // Timestamps are kept as given, offsets included, and the absent stop time stays empty.
  EXPECT_EQ(d.creationTimestamp, "2026-01-02T03:04:05.678-08:00");
  EXPECT_EQ(d.lastStartTimestamp, "2026-07-01T10:00:00.000-07:00");
  EXPECT_FALSE(d.lastStopTimestamp);
  EXPECT_TRUE(d.guestAgent.reporting);
  EXPECT_EQ(d.guestAgent.osType, "debian");
  EXPECT_EQ(d.guestAgent.osVersion, "12");

  ASSERT_EQ(d.networkInterfaces->size(), 1u);
  const auto& nic = d.networkInterfaces->front();
  // The external address and tier come from the NAT access config.
  EXPECT_EQ(nic, (NetworkInterface{"default", "default", "10.132.0.2", "34.1.2.3", "PREMIUM"}));

  ASSERT_EQ(d.disks->size(), 2u);
  // The second disk takes its name from the end of its source (data-disk), not its deviceName
  // "data", and its size stays empty.
  EXPECT_EQ((*d.disks)[0], (DiskStatus{"vm-1", "PERSISTENT", 20u, true, true, "READ_WRITE"}));
  EXPECT_EQ((*d.disks)[1],
            (DiskStatus{"data-disk", "PERSISTENT", std::nullopt, false, false, "READ_ONLY"}));
  EXPECT_EQ(*d.labels, (std::vector<wire::StringPair>{{"env", "dev"}, {"team", "core"}}));

  EXPECT_EQ(
      env.recordedCalls()[1],
      (Args{"compute", "instances", "get-guest-attributes", "vm-1", "--zone=europe-west1-b",
            "--project=my-project", "--query-path=guestInventory/", "--format=json", "--quiet"}));
}

// A terminated VM gets only the describe call. Missing interfaces and labels become empty lists,
// not absent values.
TEST(VmDiagnostics, AStoppedVmIsNotAskedForItsAgent) {
  IsolatedEnvironment env;
  auto vm = describedVm("TERMINATED");
  vm.erase("networkInterfaces");
  vm.erase("labels");
  env.writeScenario({{"rules", {describeRule(vm)}}});
  const auto d = ops::getInstanceDiagnostics("my-project", "europe-west1-b", "vm-1");
  EXPECT_FALSE(d.guestAgent.reporting);
  EXPECT_TRUE(d.networkInterfaces->empty());
  EXPECT_TRUE(d.labels->empty());
  EXPECT_EQ(env.recordedCalls().size(), 1u);
}

// A failed guest attributes query is not an error: the agent just reads as not reporting and has
// no OS type.
TEST(VmDiagnostics, AnAgentThatDoesNotAnswerIsNotReporting) {
  IsolatedEnvironment env;
  env.writeScenario({{"rules",
                      {describeRule(describedVm("RUNNING")),
                       {{"match", {"compute", "instances", "get-guest-attributes"}},
                        {"exit", 1},
                        {"stderr",
                         "ERROR: NOT_FOUND: The resource guest attributes was not "
                         "found\n"}}}}});
  const auto d = ops::getInstanceDiagnostics("my-project", "europe-west1-b", "vm-1");
  EXPECT_FALSE(d.guestAgent.reporting);
  EXPECT_FALSE(d.guestAgent.osType);
}

// A failed describe raises its NOT_FOUND text. A name starting with a dash is refused before
// running, so the only recorded call is the failed describe.
TEST(VmDiagnostics, AFailedDescribeIsAnErrorAndBadNamesRunNothing) {
  IsolatedEnvironment env;
  env.writeScenario({{"rules",
                      {{{"match", {"compute", "instances", "describe"}},
                        {"exit", 1},
                        {"stderr", "ERROR: (gcloud.compute.instances.describe) NOT_FOUND\n"}}}}});
  EXPECT_THAT([] { ops::getInstanceDiagnostics("my-project", "europe-west1-b", "vm-1"); },
              ThrowsMessage<core::NativeErrorException>(HasSubstr("NOT_FOUND")));
  EXPECT_THAT([] { ops::getInstanceDiagnostics("my-project", "europe-west1-b", "--vm"); },
              ThrowsMessage<core::NativeErrorException>(HasSubstr("instance name")));
  EXPECT_EQ(env.recordedCalls().size(), 1u);
}

}  // namespace
}  // namespace torvane::native::diagnostics
