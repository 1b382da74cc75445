// The CLI variant of the instance reads and power changes, through the real CLI against the local
// cloud: commands sent, answers mapped, the cloud's refusals kept as failures.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "native/generated/handlers.h"
#include "native/src/core/native_errors.h"
#include "tests/fixtures/local_cloud/local_cloud.h"
#include "tests/fixtures/support/isolated_environment.h"

namespace torvane::native::instances {
namespace {

using fixtures::IsolatedEnvironment;
using fixtures::LocalCloud;
using Args = std::vector<std::string>;
using Calls = std::vector<Args>;
using ::testing::AllOf;
using ::testing::HasSubstr;
using ::testing::ThrowsMessage;

const std::string kZone = "europe-west1-b";

nlohmann::json worldWith(nlohmann::json instances,
                         nlohmann::json denied = nlohmann::json::array()) {
  auto world = LocalCloud::defaultWorld();
  world["projects"].push_back(
      {{"id", "my-project"}, {"members", {{"ada@example.com", {{"deny", denied}}}}}});
  for (auto& instance : instances) instance["project"] = "my-project";
  world["instances"] = instances;
  return world;
}

// A VM record for the local cloud. Its status defaults to RUNNING.
nlohmann::json vm(const std::string& name, const std::string& zone, const std::string& type,
                  const std::string& status = "RUNNING") {
  return {{"zone", zone}, {"name", name}, {"machine_type", type}, {"status", status}};
}

// Keeps only the requests the local cloud saw for a zone's machine types. The tests use it to
// count size lookups made through the API.
std::vector<std::string> machineTypeRequests(const LocalCloud& cloud) {
  std::vector<std::string> lines;
  for (const auto& line : cloud.requestLines()) {
    if (line.find("/machineTypes") != std::string::npos) lines.push_back(line);
  }
  return lines;
}

// The calls in the order first made, each once: a command the CLI crashed on because a run
// beside it held its database locked is run again.
Calls distinct(const Calls& calls) {
  // Keeps the first occurrence of each call in order; for example, {A, B, A} gives {A, B}.
  Calls once;
  for (const auto& call : calls) {
    if (std::find(once.begin(), once.end(), call) == once.end()) once.push_back(call);
  }
  return once;
}

using Sizes = std::vector<std::tuple<std::string, std::string, uint32_t, uint32_t>>;

// Flattens the sizes into plain tuples so they can be compared with `EXPECT_EQ`.
Sizes sizesOf(const wire::List<MachineTypeSize>& sizes) {
  Sizes plain;
  for (const auto& size : *sizes) {
    plain.emplace_back(size.zone, size.machineType, size.cpuCount, size.memoryMb);
  }
  return plain;
}

TEST(CliInstances, ListMapsTheCloudsInstancesWithoutWaitingForTheirSizes) {
  IsolatedEnvironment env;
  auto windows = vm("win-1", "europe-west1-c", "e2-standard-4", "TERMINATED");
  windows["windows"] = true;
  windows["disk_gb"] = 50;
  auto web = vm("web-1", kZone, "e2-medium");
  web["labels"] = {{"team", "core"}, {"env", "dev"}};
  web["metadata"] = {{"enable-oslogin", "TRUE"}};
  // The instances come back in this order: web-1, big-1, then the Windows VM.
  LocalCloud cloud(env, worldWith({web, vm("big-1", kZone, "custom-4-16384"), windows}));

  const auto instances = ops::listInstances("my-project");
  ASSERT_EQ(instances->size(), 3u);
  const auto& first = (*instances)[0];
  EXPECT_EQ(first.name, "web-1");
  EXPECT_EQ(first.status, "RUNNING");
  EXPECT_EQ(first.zone, kZone);
  EXPECT_EQ(first.machineType, "e2-medium");
  // web-1 sets no disk size; 10 is what the listing reports for it.
  EXPECT_EQ(first.diskGb, 10u);
  // Setting the enable-oslogin metadata to TRUE turns on `osLogin`.
  EXPECT_TRUE(first.osLogin);
  EXPECT_FALSE(first.isWindows);
  // The labels come back ordered by key, so env comes before team whatever order they were given
  // in.
  EXPECT_EQ(*first.labels,
            (std::vector<std::pair<std::string, std::string>>{{"env", "dev"}, {"team", "core"}}));
  // A custom type's name carries its size; the others are looked up after the rows are shown.
  EXPECT_FALSE(first.cpuCount);
  EXPECT_FALSE(first.memoryMb);
  // The size of "custom-4-16384" is read from its name: 4 CPUs and 16384 MB.
  EXPECT_EQ((*instances)[1].cpuCount, 4u);
  EXPECT_EQ((*instances)[1].memoryMb, 16384u);
  EXPECT_FALSE((*instances)[2].cpuCount);
  EXPECT_EQ((*instances)[2].diskGb, 50u);
  EXPECT_TRUE((*instances)[2].isWindows);
  EXPECT_EQ((*instances)[2].status, "TERMINATED");
  // The listing itself made no machine type request.
  EXPECT_TRUE(machineTypeRequests(cloud).empty());

  const auto sizes = ops::machineTypeSizes(
      "my-project", wire::makeList<wire::StringPair>(
                        {{kZone, "e2-medium"}, {"europe-west1-c", "e2-standard-4"}}));
  // Each requested pair gets the cloud's CPU count and memory, in the order the pairs were asked
  // for.
  EXPECT_EQ(sizesOf(sizes),
            (Sizes{{kZone, "e2-medium", 2, 4096}, {"europe-west1-c", "e2-standard-4", 4, 16384}}));
  // The sizes come from the Compute API with a token read while the list ran. A run the CLI
  // crashed on its locked database is run again, so each run is counted once.
  EXPECT_THAT(
      distinct(cloud.cliCalls()),
      ::testing::UnorderedElementsAreArray(Calls{
          {"compute", "instances", "list", "--project=my-project", "--format=json", "--quiet"},
          {"auth", "print-access-token", "--quiet"}}));
}

// Each zone's types are one list; what was found once is not asked for again, by a later
// listing (a refresh) nor by a later lookup.
TEST(CliInstances, SizesAreAskedOncePerZoneAndNotAgainOnARefresh) {
  IsolatedEnvironment env;
  auto many = nlohmann::json::array();
  const char* const types[] = {"e2-micro", "e2-medium", "n1-standard-1", "e2-standard-4"};
  const char* const zones[] = {"us-east1-b", "asia-east1-a"};
  // Even indexes go to us-east1-b with e2-micro or n1-standard-1, and odd indexes go to
  // asia-east1-a with e2-medium or e2-standard-4. That makes 4 distinct pairs spread over 2 zones.
  for (int i = 0; i < 200; ++i) {
    many.push_back(vm("vm-" + std::to_string(i), zones[i % 2], types[i % 4]));
  }
  LocalCloud cloud(env, worldWith(many));
  const auto listed = ops::listInstances("my-project");
  ASSERT_EQ(listed->size(), 200u);
  std::vector<wire::StringPair> keys;
  for (const auto& instance : *listed) keys.emplace_back(instance.zone, instance.machineType);
  const auto sizes = ops::machineTypeSizes("my-project", wire::makeList(keys));
  EXPECT_EQ(sizes->size(), 4u);  // e2-micro and n1-standard-1 in one zone, the others in the other
  EXPECT_THAT(machineTypeRequests(cloud),
              ::testing::UnorderedElementsAre(
                  "GET /compute/v1/projects/my-project/zones/us-east1-b/machineTypes",
                  "GET /compute/v1/projects/my-project/zones/asia-east1-a/machineTypes"));

  // The second listing fills in sizes already found, without a new request. vm-199 gets index 199
  // % 4 = 3, which is e2-standard-4 with 16384 MB.
  const auto again = ops::listInstances("my-project");
  EXPECT_EQ(again->back().memoryMb, 16384u);  // vm-199: e2-standard-4
  EXPECT_EQ(sizesOf(ops::machineTypeSizes("my-project", wire::makeList(keys))), sizesOf(sizes));
  EXPECT_EQ(machineTypeRequests(cloud).size(), 2u);
  // One list per listing, and no lookup per instance.
  EXPECT_EQ(std::ranges::count_if(cloud.cliCalls(),
                                  [](const Args& call) { return call[0] == "compute"; }),
            2);
}

// One way the size lookup can go. `sizesKnown` and `cliLookedThemUp` are the outcomes the test
// expects.
struct SizeLookup {
  const char* name;
  nlohmann::json denied;  // permissions the account lacks in the project
  bool sizesKnown;
  bool cliLookedThemUp;
};

void PrintTo(const SizeLookup& c, std::ostream* out) {
  *out << c.name;
}

class CliInstanceSizes : public ::testing::TestWithParam<SizeLookup> {};

// Sizes come from the API first. When the API is denied, the CLI's machine-types command is tried,
// and with that refused too the sizes are left empty.
TEST_P(CliInstanceSizes, ComeFromTheApiElseFromTheCli) {
  const auto& c = GetParam();
  IsolatedEnvironment env;
  LocalCloud cloud(env, worldWith({vm("vm", "asia-east1-a", "e2-micro")}, c.denied));
  const auto sizes = ops::machineTypeSizes(
      "my-project", wire::makeList<wire::StringPair>({{"asia-east1-a", "e2-micro"}}));
  const Sizes known{{"asia-east1-a", "e2-micro", 2, 1024}};
  EXPECT_EQ(sizesOf(sizes), c.sizesKnown ? known : Sizes());
  const auto calls = cloud.cliCalls();
  // The CLI was used for sizes if any of its calls has machine-types as the second word.
  EXPECT_EQ(
      std::ranges::any_of(
          calls, [](const Args& call) { return call.size() > 1 && call[1] == "machine-types"; }),
      c.cliLookedThemUp);
}

// Each case's `name` becomes the test's name.
INSTANTIATE_TEST_SUITE_P(Lookups, CliInstanceSizes,
                         ::testing::Values(SizeLookup{"ThroughTheApi", nlohmann::json::array(),
                                                      true, false},
                                           SizeLookup{"AbsentWhenTheApiAndTheCliAreRefused",
                                                      {"compute.machineTypes.list"},
                                                      false,
                                                      true}),
                         [](const auto& info) { return std::string(info.param.name); });

// One pair carries filter syntax in its type, and the other a path step in its zone. Both must be
// refused before anything is sent.
TEST(CliInstances, SizesOfBadNamesAreRefusedBeforeAnyRequest) {
  IsolatedEnvironment env;
  LocalCloud cloud(env, worldWith(nlohmann::json::array()));
  for (const wire::StringPair& bad : std::vector<wire::StringPair>{
           {"us-east1-b", "e2-micro') OR (name eq '.*"}, {"../zones", "e2-micro"}}) {
    SCOPED_TRACE(bad.first + " " + bad.second);
    EXPECT_THROW(ops::machineTypeSizes("my-project", wire::makeList<wire::StringPair>({bad})),
                 core::NativeErrorException);
  }
  EXPECT_TRUE(machineTypeRequests(cloud).empty());
  EXPECT_TRUE(cloud.cliCalls().empty());
}

// Runs the sign-in check first, then a listing, to see which CLI calls each one makes.
TEST(CliInstances, AListRightAfterTheSignInCheckRunsOnlyTheList) {
  IsolatedEnvironment env;
  LocalCloud cloud(env, worldWith({vm("web-1", kZone, "e2-standard-4")}));
  ASSERT_TRUE(ops::checkGcloudAuth());
  const auto signIn = cloud.cliCalls();
  const auto instances = ops::listInstances("my-project");
  ASSERT_EQ(instances->size(), 1u);
  // The sign-in check reads the accounts from the CLI's files and runs it for the token it has
  // not made yet (a run the CLI crashed on its locked database is run again, so it is counted
  // once).
  const Args token{"auth", "print-access-token", "--quiet"};
  EXPECT_EQ(distinct(signIn), Calls{token});
  // From then on the CLI keeps that token in its files, however long the first run took.
  const auto calls = cloud.cliCalls();
  // The calls after the sign-in check are the ones that start at index `signIn.size()`.
  Calls after(calls.begin() + static_cast<std::ptrdiff_t>(signIn.size()), calls.end());
  EXPECT_EQ(distinct(after), (Calls{{"compute", "instances", "list", "--project=my-project",
                                     "--format=json", "--quiet"}}));
}

TEST(CliInstances, AProjectWithoutInstancesIsAnEmptyList) {
  IsolatedEnvironment env;
  LocalCloud cloud(env, worldWith(nlohmann::json::array()));
  EXPECT_TRUE(ops::listInstances("my-project")->empty());
  // Nothing to size: no machine type is looked up (a token may have been read ahead for it).
  for (const auto& call : cloud.cliCalls()) {
    // Only the listing and a token read may appear, with no machine-types call.
    EXPECT_TRUE(call == Args({"compute", "instances", "list", "--project=my-project",
                              "--format=json", "--quiet"}) ||
                call == Args({"auth", "print-access-token", "--quiet"}))
        << testing::PrintToString(call);
  }
}

// A project the cloud refuses to list, with the code and the cloud's own words the failure must
// carry.
struct RefusedList {
  std::string project;
  std::string code;
  std::string cloudsWords;
};

// The CLI exits 0 with an empty list and a warning for these; the list is a failure all the same.
TEST(CliInstances, AListTheCloudRefusesIsAFailureWithTheCloudsCode) {
  IsolatedEnvironment env;
  LocalCloud cloud(env);
  for (const auto& refused : std::vector<RefusedList>{
           {"restricted-project", "PERMISSION_DENIED (403)",
            "Required 'compute.instances.list' permission for 'projects/restricted-project'"},
           {"missing-project", "NOT_FOUND (404)",
            "The resource 'projects/missing-project' was not found"}}) {
    SCOPED_TRACE(refused.project);
    // The failure must hold both the status code and the cloud's own text.
    EXPECT_THAT([&] { ops::listInstances(refused.project); },
                ThrowsMessage<core::NativeErrorException>(
                    AllOf(HasSubstr(refused.code), HasSubstr(refused.cloudsWords))));
  }
}

TEST(CliInstances, DescribeReadsOneInstance) {
  IsolatedEnvironment env;
  LocalCloud cloud(env, worldWith({vm("db-1", "europe-west1-d", "custom-2-8192", "SUSPENDED")}));
  // The instance's memory, 8192 MB, comes from its custom type's name. The status is taken as the
  // cloud reports it.
  const auto instance = ops::getInstanceGcloud("my-project", "europe-west1-d", "db-1");
  EXPECT_EQ(instance.name, "db-1");
  EXPECT_EQ(instance.status, "SUSPENDED");
  EXPECT_EQ(instance.memoryMb, 8192u);
  EXPECT_EQ(cloud.cliCalls(),
            (Calls{{"compute", "instances", "describe", "db-1", "--zone=europe-west1-d",
                    "--project=my-project", "--format=json", "--quiet"}}));
}

TEST(CliInstances, DescribeOfAMissingInstanceIsANotFoundError) {
  IsolatedEnvironment env;
  LocalCloud cloud(env, worldWith(nlohmann::json::array()));
  EXPECT_THAT([] { ops::getInstanceGcloud("my-project", kZone, "ghost"); },
              ThrowsMessage<core::NativeErrorException>(HasSubstr(
                  "The resource 'projects/my-project/zones/europe-west1-b/instances/ghost' was not "
                  "found")));
}

// Each call returns only once the cloud's status has changed, so the status can be checked right
// after each step. A reset leaves the VM RUNNING.
TEST(CliInstances, PowerChangesReachTheCloudAndWaitForTheirOperation) {
  IsolatedEnvironment env;
  LocalCloud cloud(env, worldWith({vm("vm-1", kZone, "e2-medium")}));
  const auto status = [&] {
    return cloud.instance("my-project", kZone, "vm-1")["status"];
  };
  ops::stopInstance("my-project", kZone, "vm-1");
  EXPECT_EQ(status(), "TERMINATED");
  ops::startInstance("my-project", kZone, "vm-1");
  EXPECT_EQ(status(), "RUNNING");
  ops::suspendInstance("my-project", kZone, "vm-1");
  EXPECT_EQ(status(), "SUSPENDED");
  ops::resumeInstance("my-project", kZone, "vm-1");
  EXPECT_EQ(status(), "RUNNING");
  ops::resetInstance("my-project", kZone, "vm-1");
  EXPECT_EQ(status(), "RUNNING");
  Calls expected;
  // Each power change is one CLI call for the VM, without a --format option, in the order made.
  for (const char* verb : {"stop", "start", "suspend", "resume", "reset"}) {
    expected.push_back({"compute", "instances", verb, "vm-1", "--zone=europe-west1-b",
                        "--project=my-project", "--quiet"});
  }
  EXPECT_EQ(cloud.cliCalls(), expected);
}

// The start is denied, so the failure keeps the CLI's text and the VM stays TERMINATED.
TEST(CliInstances, PowerChangeFailureKeepsTheCliText) {
  IsolatedEnvironment env;
  LocalCloud cloud(
      env, worldWith({vm("vm-1", kZone, "e2-medium", "TERMINATED")}, {"compute.instances.start"}));
  EXPECT_THAT([] { ops::startInstance("my-project", kZone, "vm-1"); },
              ThrowsMessage<core::NativeErrorException>(
                  HasSubstr("Required 'compute.instances.start' "
                            "permission for 'projects/my-project/zones/"
                            "europe-west1-b/instances/vm-1'")));
  EXPECT_EQ(cloud.instance("my-project", kZone, "vm-1")["status"], "TERMINATED");
}

struct BadTarget {
  std::string project;
  std::string zone;
  std::string instance;
  std::string complaint;
};

TEST(CliInstances, BadNamesAreRefusedBeforeAnyCommand) {
  IsolatedEnvironment env;
  // The bad names include an empty value, text that looks like an option, capital letters, a
  // space, a semicolon, and a dash at the start or the end.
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
    // The same matcher is reused for all three operations, so each must name the same bad part.
    const auto refused = ThrowsMessage<core::NativeErrorException>(HasSubstr(c.complaint));
    EXPECT_THAT([&] { ops::startInstance(c.project, c.zone, c.instance); }, refused);
    EXPECT_THAT([&] { ops::getInstanceGcloud(c.project, c.zone, c.instance); }, refused);
    EXPECT_THAT([&] { ops::startInstanceClientLib(c.project, c.zone, c.instance); }, refused);
  }
  // `listInstances` also refuses "x" as a project id.
  EXPECT_THAT([] { ops::listInstances("x"); },
              ThrowsMessage<core::NativeErrorException>(HasSubstr("project id")));
  // No call was recorded, so every refusal came before any command ran.
  EXPECT_TRUE(env.recordedCalls().empty());
}

}  // namespace
}  // namespace torvane::native::instances
