// Instances whose name or zone breaks the cloud's naming rules, as a hostile or broken CLI or API
// might print them: a listing leaves them out, a describe refuses them, and no control or
// reordering character reaches the application as a name.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "native/generated/handlers.h"
#include "native/src/core/native_errors.h"
#include "tests/fixtures/compute_rest_fake/compute_rest_fake.h"
#include "tests/fixtures/support/isolated_environment.h"
#include "tests/native/instances/instance_resources.h"

namespace torvane::native::instances {
namespace {

using fixtures::ComputeRestFake;
using fixtures::IsolatedEnvironment;
using ::testing::HasSubstr;
using ::testing::ThrowsMessage;

const std::string kZone = "europe-west1-b";

struct Broken {
  const char* what;
  std::string name;
  std::string zone;
};

void PrintTo(const Broken& broken, std::ostream* out) {
  *out << broken.what;
}

// Without a machine type, so that no size is looked up.
nlohmann::json resource(const std::string& name, const std::string& zone) {
  auto made = instance_fixtures::instanceResource(name, zone, "e2-medium");
  made.erase("machineType");
  return made;
}

class BrokenNames : public ::testing::TestWithParam<Broken> {
 protected:
  void SetUp() override {
    env.setVariable("CLOUDSDK_API_ENDPOINT_OVERRIDES_COMPUTE", fake.baseUrl());
    const nlohmann::json listed = {resource("web-1", kZone),
                                   resource(GetParam().name, GetParam().zone),
                                   resource("web-2", kZone)};
    const auto described = resource(GetParam().name, GetParam().zone);
    env.writeScenario(
        {{"rules",
          {{{"match", {"auth", "print-access-token"}}, {"stdout", "ya29.token\n"}},
           {{"match", {"compute", "instances", "list"}}, {"stdout", listed.dump()}},
           {{"match", {"compute", "instances", "describe"}}, {"stdout", described.dump()}}}}});
    const std::string project = "projects/my-project/";
    fake.writeScenario(
        {{"routes",
          {{{"method", "GET"},
            {"path", ComputeRestFake::apiPath(project + "aggregated/instances")},
            {"status", 200},
            {"body", {{"items", {{"zones/" + kZone, {{"instances", listed}}}}}}}},
           {{"method", "GET"},
            {"path", ComputeRestFake::apiPath(project + "zones/" + kZone + "/instances/vm-1")},
            {"status", 200},
            {"body", described}}}}});
  }

  IsolatedEnvironment env;
  ComputeRestFake fake;
};

TEST_P(BrokenNames, AListingLeavesThemOutAndKeepsTheRest) {
  const auto fromCli = ops::listInstances("my-project");
  std::vector<std::string> cli;
  for (const auto& instance : *fromCli) cli.push_back(instance.name);
  EXPECT_EQ(cli, (std::vector<std::string>{"web-1", "web-2"}));
  const auto fromApi = ops::listInstancesClientLib("my-project");
  std::vector<std::string> rest;
  for (const auto& instance : *fromApi) rest.push_back(instance.name);
  EXPECT_EQ(rest, (std::vector<std::string>{"web-1", "web-2"}));
}

TEST_P(BrokenNames, ADescribeRefusesThem) {
  const std::vector<std::pair<const char*, std::function<void()>>> reads{
      {"getInstanceGcloud",
       [] {
         ops::getInstanceGcloud("my-project", kZone, "vm-1");
       }},
      {"getInstanceClientLib",
       [] {
         ops::getInstanceClientLib("my-project", kZone, "vm-1");
       }},
  };
  for (const auto& [name, read] : reads) {
    EXPECT_THAT(read,
                ThrowsMessage<core::NativeErrorException>(HasSubstr("breaks the naming rules")))
        << name;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenNames,
    ::testing::Values(Broken{"escape sequences in a name", "vm\x1b[2J\x1b[31mred", kZone},
                      Broken{"a right-to-left override in a name", "web\u202Elive", kZone},
                      Broken{"a zero-width space in a name", "a\u200Bb", kZone},
                      Broken{"a line break in a name", "vm\n1", kZone},
                      Broken{"a carriage return in a name", "vm\r1", kZone},
                      Broken{"a delete in a name", "vm\x7F", kZone},
                      Broken{"capital letters", "Web-1", kZone},
                      Broken{"an override in the zone", "vm-3", kZone + "\u202E"},
                      Broken{"an escape in the zone", "vm-3", "europe\x1b[0m-west1-b"}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

}  // namespace
}  // namespace torvane::native::instances
