// Instance answers of the CLI that are not instances are format errors, never instances with
// empty fields.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <tuple>

#include "native/generated/handlers.h"
#include "native/src/core/native_errors.h"
#include "native/src/rest/access_token.h"
#include "tests/fixtures/support/isolated_environment.h"
#include "tests/native/instances/instance_resources.h"

namespace torvane::native::instances {
namespace {

using fixtures::IsolatedEnvironment;
using instance_fixtures::instanceResource;
using ::testing::HasSubstr;
using ::testing::ThrowsMessage;

// Writes a scenario rule that makes the CLI print `printed` on its standard output for calls
// matching `command`.
void answer(const IsolatedEnvironment& env, const std::vector<std::string>& command,
            const nlohmann::json& printed) {
  env.writeScenario({{"rules", {{{"match", command}, {"stdout", printed}}}}});
}

TEST(CliInstanceFormat, ADescribeThatPrintsNoInstanceIsAFormatError) {
  const std::vector<std::pair<const char*, std::function<void()>>> reads{
      {"getInstanceGcloud",
       [] {
         ops::getInstanceGcloud("my-project", "europe-west1-b", "vm-1");
       }},
      {"getInstanceDiagnostics",
       [] {
         ops::getInstanceDiagnostics("my-project", "europe-west1-b", "vm-1");
       }},
  };
  IsolatedEnvironment env;
  for (const auto& [name, read] : reads) {
    // Each output is valid JSON but not an instance: an empty list, a number, a string and an
    // empty object.
    for (const nlohmann::json& printed : {nlohmann::json("[]\n"), nlohmann::json("42\n"),
                                          nlohmann::json("\"vm-1\"\n"), nlohmann::json::object()}) {
      answer(env, {"compute", "instances", "describe"}, printed);
      // A describe that returns no instance must fail with a format error, not be read as an
      // instance with empty fields.
      EXPECT_THAT(read, ThrowsMessage<core::NativeErrorException>(HasSubstr("not an instance")))
          << name << " " << printed.dump();
    }
  }
}

TEST(CliInstanceFormat, AListThatIsNotAListOfInstancesIsAFormatError) {
  IsolatedEnvironment env;
  const auto good = instanceResource("web-1", "europe-west1-b", "e2-medium");
  // A single wrong element makes the whole list fail. An object where a list belongs fails as "not
  // a list of instances".
  const std::vector<std::pair<nlohmann::json, const char*>> cases{
      {nlohmann::json::array({good, 7}), "not an instance"},
      {nlohmann::json::array({good, "web-2"}), "not an instance"},
      {nlohmann::json::array({good, nlohmann::json::object()}), "not an instance"},
      {nlohmann::json({{"name", "web-1"}}), "not a list of instances"},
  };
  for (const auto& [printed, expected] : cases) {
    answer(env, {"compute", "instances", "list"}, printed);
    // The lambda captures nothing, because each case only changes the scenario the CLI follows.
    EXPECT_THAT([] { ops::listInstances("my-project"); },
                ThrowsMessage<core::NativeErrorException>(HasSubstr(expected)))
        << printed.dump();
  }
}

TEST(CliInstanceFormat, ACommandThatPrintsNothingIsAFormatErrorNotAnEmptyAnswer) {
  IsolatedEnvironment env;
  const std::vector<std::tuple<const char*, std::vector<std::string>, std::function<void()>>> reads{
      {"instances list",
       {"compute", "instances", "list"},
       [] {
         ops::listInstances("my-project");
       }},
      {"instance describe",
       {"compute", "instances", "describe"},
       [] {
         ops::getInstanceGcloud("my-project", "europe-west1-b", "vm-1");
       }},
      {"projects list",
       {"projects", "list"},
       [] {
         ops::listProjects();
       }},
      {"accounts list",
       {"auth", "list"},
       [] {
         ops::listGcloudAccounts();
       }},
  };
  for (const auto& [name, command, read] : reads) {
    // Empty output and output holding only whitespace must both fail, so neither is read as an
    // empty answer.
    for (const char* printed : {"", "\n  \n"}) {
      answer(env, command, printed);
      EXPECT_THAT(read, ThrowsMessage<core::NativeErrorException>(
                            HasSubstr("printed nothing, where JSON output was expected")))
          << name << " printing " << nlohmann::json(printed).dump();
    }
  }
  // The list read a token ahead in the background: it ends here, not in a later test.
  try {
    // Waits for the token that was read ahead in the background. A failure of that read is
    // ignored, since only its ending matters here.
    rest::cliAccessToken();
  } catch (const core::NativeErrorException&) {
  }
}

}  // namespace
}  // namespace torvane::native::instances
