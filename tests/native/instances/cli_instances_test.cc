// The CLI variant of the instance reads and power changes: commands sent and answers mapped.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "native/generated/handlers.h"
#include "native/src/core/native_errors.h"
#include "tests/fixtures/support/isolated_environment.h"
#include "tests/native/instances/instance_resources.h"

namespace torvane::native {
namespace {

using fixtures::IsolatedEnvironment;
using instance_fixtures::instanceResource;
using Args = std::vector<std::string>;
using Calls = std::vector<Args>;
using ::testing::HasSubstr;
using ::testing::ThrowsMessage;

nlohmann::json rule(Args match, nlohmann::json stdout_) {
  return {{"match", match}, {"stdout", stdout_}};
}

nlohmann::json failing(Args match, const std::string& stderr_) {
  return {{"match", match}, {"exit", 1}, {"stderr", stderr_}};
}

nlohmann::json machineTypes(nlohmann::json entries) {
  return rule({"compute", "machine-types", "list"}, entries);
}

TEST(CliInstances, ListMapsInstancesAndLooksTheSizesUpOnce) {
  IsolatedEnvironment env;
  auto windows = instanceResource("win-1", "europe-west1-c", "n2-standard-4", "TERMINATED");
  windows["disks"][0]["guestOsFeatures"] = {{{"type", "WINDOWS"}}};
  env.writeScenario(
      {{"rules",
        {rule({"compute", "instances", "list"},
              nlohmann::json::array({instanceResource("web-1", "europe-west1-b", "e2-medium"),
                                     instanceResource("big-1", "europe-west1-b", "custom-4-16384"),
                                     windows})),
         machineTypes({{{"name", "e2-medium"},
                        {"zone", "europe-west1-b"},
                        {"guestCpus", 2},
                        {"memoryMb", 4096}},
                       {{"name", "n2-standard-4"},
                        {"zone", "europe-west1-c"},
                        {"guestCpus", 4},
                        {"memoryMb", 16384}}})}}});

  const auto instances = ops::listInstances("my-project");
  ASSERT_EQ(instances->size(), 3u);
  const auto& web = (*instances)[0];
  EXPECT_EQ(web.name, "web-1");
  EXPECT_EQ(web.status, "RUNNING");
  EXPECT_EQ(web.zone, "europe-west1-b");
  EXPECT_EQ(web.machineType, "e2-medium");
  EXPECT_EQ(web.cpuCount, 2u);
  EXPECT_EQ(web.memoryMb, 4096u);
  EXPECT_EQ(web.diskGb, 20u);
  EXPECT_EQ((*instances)[1].cpuCount, 4u);
  EXPECT_EQ((*instances)[1].memoryMb, 16384u);
  EXPECT_EQ((*instances)[2].cpuCount, 4u);
  EXPECT_TRUE((*instances)[2].isWindows);
  EXPECT_EQ((*instances)[2].status, "TERMINATED");

  EXPECT_EQ(
      env.recordedCalls(),
      (Calls{{"compute", "instances", "list", "--project=my-project", "--format=json", "--quiet"},
             {"compute", "machine-types", "list", "--project=my-project",
              "--zones=europe-west1-b,europe-west1-c", "--filter=name=(e2-medium n2-standard-4)",
              "--format=json", "--quiet"}}));
}

TEST(CliInstances, AThousandInstancesCostTwoCommands) {
  IsolatedEnvironment env;
  auto many = nlohmann::json::array();
  for (int i = 0; i < 1000; ++i) {
    many.push_back(instanceResource("vm-" + std::to_string(i), "us-east1-b", "n1-standard-1"));
  }
  env.writeScenario(
      {{"rules",
        {rule({"compute", "instances", "list"}, many), machineTypes({{{"name", "n1-standard-1"},
                                                                      {"zone", "us-east1-b"},
                                                                      {"guestCpus", "1"},
                                                                      {"memoryMb", "3840"}}})}}});
  const auto instances = ops::listInstances("my-project");
  ASSERT_EQ(instances->size(), 1000u);
  EXPECT_EQ(instances->back().memoryMb, 3840u);
  EXPECT_EQ(env.recordedCalls().size(), 2u);
}

TEST(CliInstances, SizesStayAbsentWhenTheLookupFails) {
  IsolatedEnvironment env;
  env.writeScenario(
      {{"rules",
        {rule({"compute", "instances", "list"},
              nlohmann::json::array({instanceResource("vm", "asia-east1-a", "e2-micro")})),
         failing({"compute", "machine-types", "list"}, "ERROR: PERMISSION_DENIED\n")}}});
  const auto instances = ops::listInstances("my-project");
  ASSERT_EQ(instances->size(), 1u);
  EXPECT_FALSE((*instances)[0].cpuCount);
  EXPECT_FALSE((*instances)[0].memoryMb);
}

TEST(CliInstances, AProjectWithoutInstancesIsAnEmptyList) {
  IsolatedEnvironment env;
  env.writeScenario({{"rules", {rule({"compute", "instances", "list"}, nlohmann::json::array())}}});
  EXPECT_TRUE(ops::listInstances("my-project")->empty());
  EXPECT_EQ(env.recordedCalls().size(), 1u);
}

TEST(CliInstances, ListFailureKeepsTheCloudsCode) {
  IsolatedEnvironment env;
  env.writeScenario({{"rules",
                      {failing({"compute", "instances", "list"},
                               "ERROR: (gcloud.compute.instances.list) Some requests did not "
                               "succeed:\n - Required 'compute.instances.list' permission for "
                               "'projects/my-project' (403 PERMISSION_DENIED)\n")}}});
  EXPECT_THAT([] { ops::listInstances("my-project"); },
              ThrowsMessage<NativeErrorException>(HasSubstr("PERMISSION_DENIED")));
}

TEST(CliInstances, DescribeReadsOneInstance) {
  IsolatedEnvironment env;
  env.writeScenario(
      {{"rules",
        {rule({"compute", "instances", "describe", "db-1"},
              instanceResource("db-1", "europe-west1-d", "custom-2-8192", "SUSPENDED"))}}});
  const auto instance = ops::getInstanceGcloud("my-project", "europe-west1-d", "db-1");
  EXPECT_EQ(instance.name, "db-1");
  EXPECT_EQ(instance.status, "SUSPENDED");
  EXPECT_EQ(instance.memoryMb, 8192u);
  EXPECT_EQ(env.recordedCalls(),
            (Calls{{"compute", "instances", "describe", "db-1", "--zone=europe-west1-d",
                    "--project=my-project", "--format=json", "--quiet"}}));
}

TEST(CliInstances, DescribeOfAMissingInstanceIsANotFoundError) {
  IsolatedEnvironment env;
  env.writeScenario({{"rules",
                      {failing({"compute", "instances", "describe"},
                               "ERROR: (gcloud.compute.instances.describe) Could not fetch "
                               "resource:\n - The resource 'projects/my-project/zones/"
                               "europe-west1-b/instances/ghost' was not found\n")}}});
  EXPECT_THAT([] { ops::getInstanceGcloud("my-project", "europe-west1-b", "ghost"); },
              ThrowsMessage<NativeErrorException>(HasSubstr("was not found")));
}

TEST(CliInstances, PowerChangesRunTheirCommand) {
  IsolatedEnvironment env;
  env.writeScenario({{"rules", nlohmann::json::array()}, {"default", {{"exit", 0}}}});
  ops::startInstance("my-project", "europe-west1-b", "vm-1");
  ops::stopInstance("my-project", "europe-west1-b", "vm-1");
  ops::suspendInstance("my-project", "europe-west1-b", "vm-1");
  ops::resumeInstance("my-project", "europe-west1-b", "vm-1");
  ops::resetInstance("my-project", "europe-west1-b", "vm-1");
  Calls expected;
  for (const char* verb : {"start", "stop", "suspend", "resume", "reset"}) {
    expected.push_back({"compute", "instances", verb, "vm-1", "--zone=europe-west1-b",
                        "--project=my-project", "--quiet"});
  }
  EXPECT_EQ(env.recordedCalls(), expected);
}

TEST(CliInstances, PowerChangeFailureKeepsTheCliText) {
  IsolatedEnvironment env;
  env.writeScenario({{"rules",
                      {failing({"compute", "instances", "start"},
                               "ERROR: (gcloud.compute.instances.start) "
                               "ZONE_RESOURCE_POOL_EXHAUSTED: no capacity\n")}}});
  EXPECT_THAT([] { ops::startInstance("my-project", "europe-west1-b", "vm-1"); },
              ThrowsMessage<NativeErrorException>(HasSubstr("ZONE_RESOURCE_POOL_EXHAUSTED")));
}

struct BadTarget {
  std::string project;
  std::string zone;
  std::string instance;
  std::string complaint;
};

TEST(CliInstances, BadNamesAreRefusedBeforeAnyCommand) {
  IsolatedEnvironment env;
  const std::vector<BadTarget> cases{
      {"", "europe-west1-b", "vm", "project id"},
      {"--project=evil", "europe-west1-b", "vm", "project id"},
      {"My-Project", "europe-west1-b", "vm", "project id"},
      {"my-project", "", "vm", "zone"},
      {"my-project", "europe west1", "vm", "zone"},
      {"my-project", "europe-west1-b", "", "instance name"},
      {"my-project", "europe-west1-b", "-vm", "instance name"},
      {"my-project", "europe-west1-b", "vm;reboot", "instance name"},
      {"my-project", "europe-west1-b", "VM", "instance name"},
      {"my-project", "europe-west1-b", "vm-", "instance name"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.project + " / " + c.zone + " / " + c.instance);
    const auto refused = ThrowsMessage<NativeErrorException>(HasSubstr(c.complaint));
    EXPECT_THAT([&] { ops::startInstance(c.project, c.zone, c.instance); }, refused);
    EXPECT_THAT([&] { ops::getInstanceGcloud(c.project, c.zone, c.instance); }, refused);
    EXPECT_THAT([&] { ops::startInstanceClientLib(c.project, c.zone, c.instance); }, refused);
  }
  EXPECT_THAT([] { ops::listInstances("x"); },
              ThrowsMessage<NativeErrorException>(HasSubstr("project id")));
  EXPECT_TRUE(env.recordedCalls().empty());
}

}  // namespace
}  // namespace torvane::native
