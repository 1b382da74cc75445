// Doctor fixes: only the listed identifiers run, each with its own command.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "native/generated/handlers.h"
#include "native/src/core/native_errors.h"
#include "tests/fixtures/support/isolated_environment.h"
#include "tests/native/doctor/doctor_scenario.h"

namespace torvane::native::doctor {
namespace {

using namespace doctor_fixtures;
using fixtures::IsolatedEnvironment;
using Args = std::vector<std::string>;
using ::testing::HasSubstr;
using ::testing::ThrowsMessage;

// The describe call that start_vm and create_iap_firewall_rule make before they act, with zone and
// project as flags and JSON output; in the recorded calls it comes ahead of the start, resume or
// create call it informs.
const Args kDescribe{"compute",
                     "instances",
                     "describe",
                     "vm-1",
                     "--zone=europe-west1-b",
                     "--project=my-project",
                     "--format=json",
                     "--quiet"};

// Each identifier differs from an accepted one only by being empty, by case, by a trailing space
// or a hyphen, or carries shell text; every one must throw "Unknown doctor fix".
TEST(DoctorFix, RefusesEveryIdentifierOutsideTheList) {
  // One environment is shared across the loop, so the final empty check covers all seven refused
  // identifiers at once.
  IsolatedEnvironment env;
  for (const std::string id : {"", "START_VM", "start_vm ", "start-vm", "rm -rf /",
                               "re_authenticate;reboot", "delete_vm"}) {
    SCOPED_TRACE(id);
    EXPECT_THAT([&] { ops::executeDoctorFix(id, "my-project", "europe-west1-b", "vm-1"); },
                ThrowsMessage<core::NativeErrorException>(HasSubstr("Unknown doctor fix")));
  }
  EXPECT_TRUE(env.recordedCalls().empty());
}

// The VM's status picks the verb: TERMINATED gives start and SUSPENDED gives resume.
TEST(DoctorFix, StartVmStartsAStoppedVmAndResumesASuspendedOne) {
  for (const auto& [status, verb] : std::vector<std::pair<std::string, std::string>>{
           {"TERMINATED", "start"}, {"SUSPENDED", "resume"}}) {
    SCOPED_TRACE(status);
    // A fresh environment per case keeps recordedCalls to exactly that case's two calls.
    IsolatedEnvironment env;
    // Only describe has a rule; the start or resume call is answered by the default exit 0.
    env.writeScenario({{"rules", {answer({"compute", "instances", "describe"}, vm(status))}},
                       {"default", {{"exit", 0}}}});
    const auto message = ops::executeDoctorFix("start_vm", "my-project", "europe-west1-b", "vm-1");
    EXPECT_THAT(message, HasSubstr("vm-1"));
    EXPECT_EQ(env.recordedCalls(),
              (std::vector<Args>{kDescribe,
                                 {"compute", "instances", verb, "vm-1", "--zone=europe-west1-b",
                                  "--project=my-project", "--quiet"}}));
  }
}

TEST(DoctorFix, ReAuthenticateRunsTheBrowserSignIn) {
  IsolatedEnvironment env;
  // With no rules, the default exit 0 answers the sign-in; project, zone and instance are passed
  // but appear in no recorded call.
  env.writeScenario({{"rules", nlohmann::json::array()}, {"default", {{"exit", 0}}}});
  ops::executeDoctorFix("re_authenticate", "my-project", "europe-west1-b", "vm-1");
  EXPECT_EQ(env.recordedCalls(), (std::vector<Args>{{"auth", "login", "--quiet"}}));
}

// Both fixes run in one environment, so the expected list also fixes their order: enabling the API
// makes one call, while the firewall fix first describes the VM and takes --network=default from
// the last part of vm()'s network address.
TEST(DoctorFix, EnableIapApiAndFirewallRuleRunTheirCommands) {
  IsolatedEnvironment env;
  env.writeScenario({{"rules", {answer({"compute", "instances", "describe"}, vm("RUNNING"))}},
                     {"default", {{"exit", 0}}}});
  ops::executeDoctorFix("enable_iap_api", "my-project", "europe-west1-b", "vm-1");
  const auto created =
      ops::executeDoctorFix("create_iap_firewall_rule", "my-project", "europe-west1-b", "vm-1");
  EXPECT_THAT(created, HasSubstr("torvane-allow-iap-ingress"));
  EXPECT_EQ(
      env.recordedCalls(),
      (std::vector<Args>{
          {"services", "enable", "iap.googleapis.com", "--project=my-project", "--quiet"},
          kDescribe,
          {"compute", "firewall-rules", "create", "torvane-allow-iap-ingress",
           "--project=my-project", "--network=default", "--direction=INGRESS", "--action=allow",
           "--rules=tcp:22,tcp:3389", "--source-ranges=35.235.240.0/20", "--quiet"}}));
}

// The failing rule makes services enable exit 1 with that stderr; the thrown message must carry
// the CLI's own text, checked here by PERMISSION_DENIED.
TEST(DoctorFix, AFailedFixIsAnErrorWithTheCliText) {
  IsolatedEnvironment env;
  env.writeScenario(
      {{"rules",
        {failing({"services", "enable"},
                 "ERROR: (gcloud.services.enable) PERMISSION_DENIED: not allowed\n")}}});
  EXPECT_THAT(
      [] { ops::executeDoctorFix("enable_iap_api", "my-project", "europe-west1-b", "vm-1"); },
      ThrowsMessage<core::NativeErrorException>(HasSubstr("PERMISSION_DENIED")));
}

// An instance name starting with a hyphen is refused with an "instance name" error before any CLI
// call is recorded.
TEST(DoctorFix, BadNamesRunNothing) {
  IsolatedEnvironment env;
  EXPECT_THAT([] { ops::executeDoctorFix("start_vm", "my-project", "europe-west1-b", "-vm"); },
              ThrowsMessage<core::NativeErrorException>(HasSubstr("instance name")));
  EXPECT_TRUE(env.recordedCalls().empty());
}

}  // namespace
}  // namespace torvane::native::doctor
