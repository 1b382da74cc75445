// The doctor's run: checks by category with their verdicts, fixes offered, counts that agree.
#include <signal.h>

#include <algorithm>
#include <cerrno>
#include <regex>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "native/generated/handlers.h"
#include "native/src/core/native_errors.h"
#include "native/src/doctor/doctor_run.h"
#include "native/src/process/process_runner.h"
#include "tests/fixtures/support/isolated_environment.h"
#include "tests/native/doctor/doctor_scenario.h"

namespace torvane::native::doctor {
namespace {

using namespace doctor_fixtures;
using fixtures::IsolatedEnvironment;
using ::testing::HasSubstr;
using ::testing::ThrowsMessage;

// Throws instead of returning end, so a missing check fails the test with its id rather than
// reading past the list.
const DoctorCheckResult& check(const DoctorReport& report, const std::string& id) {
  const auto found = std::ranges::find(*report.checks, id, &DoctorCheckResult::id);
  if (found == report.checks->end()) throw std::runtime_error("no check " + id);
  return *found;
}

// Recounts each status in the check list and compares it with the report's own counters; the cast
// matches the counters' type, since ranges::count returns a signed difference.
void expectCountsMatch(const DoctorReport& report) {
  const auto count = [&](DoctorCheckStatus status) {
    return static_cast<uint32_t>(
        std::ranges::count(*report.checks, status, &DoctorCheckResult::status));
  };
  EXPECT_EQ(report.passed, count(DoctorCheckStatus::pass));
  EXPECT_EQ(report.warnings, count(DoctorCheckStatus::warning));
  EXPECT_EQ(report.failed, count(DoctorCheckStatus::fail));
  EXPECT_EQ(report.skipped, count(DoctorCheckStatus::skipped));
}

const DoctorTarget kTarget{"my-project", "europe-west1-b", "vm-1"};

// A loaded machine may start the scenario CLI later than the doctor's bound; the tests of the
// verdicts give every check all the time it takes.
DoctorReport runDoctor() {
  // The bound function gets each check's id and returns its time limit; every check gets 10
  // minutes here.
  return runDoctorChecks(kTarget, [](const std::string&) { return std::chrono::minutes(10); });
}

std::vector<std::string> idsOf(const DoctorReport& report) {
  std::vector<std::string> ids;
  for (const auto& c : *report.checks) ids.push_back(c.id);
  return ids;
}

// The expected order follows category: authentication, project, IAP and network, VM, then local
// checks.
TEST(RunDoctor, AHealthySetupPassesEveryCheckInCategoryOrder) {
  IsolatedEnvironment env;
  env.writeScenario({{"rules", healthyRules()}});
  const auto report = runDoctor();

  EXPECT_EQ(idsOf(report),
            (std::vector<std::string>{"active_account", "credentials", "project_access", "iap_api",
                                      "iap_firewall", "vm_exists", "vm_running", "gcloud_installed",
                                      "ssh_client", "loopback_port"}));
  EXPECT_TRUE(std::ranges::is_sorted(*report.checks, {}, &DoctorCheckResult::category));
  // ssh_client depends on the host running the test: pass when ssh is on PATH, a warning
  // otherwise.
  const auto sshStatus =
      process::findOnPath("ssh") ? DoctorCheckStatus::pass : DoctorCheckStatus::warning;
  for (const auto& c : *report.checks) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(c.status, c.id == "ssh_client" ? sshStatus : DoctorCheckStatus::pass) << c.message;
    // A passing check offers no fix.
    EXPECT_FALSE(c.fixAction);
    EXPECT_FALSE(c.name.empty());
  }
  EXPECT_EQ(check(report, "active_account").message, "Signed in as me@example.com");
  EXPECT_THAT(check(report, "gcloud_installed").message, HasSubstr("999.0.0"));
  expectCountsMatch(report);
  // The timestamp is UTC to the second, ending in Z.
  EXPECT_TRUE(std::regex_match(report.timestamp,
                               std::regex("^\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}Z$")));
  EXPECT_EQ(report.projectId(), "my-project");
  EXPECT_EQ(report.zone(), "europe-west1-b");
  EXPECT_EQ(report.instanceName(), "vm-1");
  EXPECT_EQ(report.account(), "me@example.com");
}

TEST(RunDoctor, NotSignedInOffersReAuthenticationAndSkipsTheCloudChecks) {
  IsolatedEnvironment env;
  // An empty account list means nobody is signed in.
  env.writeScenario(scenarioWith({answer({"auth", "list"}, nlohmann::json::array())}));
  const auto report = runDoctor();
  const auto& account = check(report, "active_account");
  EXPECT_EQ(account.status, DoctorCheckStatus::fail);
  EXPECT_EQ(account.fixAction, "re_authenticate");
  EXPECT_EQ(account.command, "gcloud auth login");
  // All six cloud checks need an account, so each is skipped rather than failed.
  for (const char* id :
       {"credentials", "project_access", "iap_api", "vm_exists", "vm_running", "iap_firewall"}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(check(report, id).status, DoctorCheckStatus::skipped);
  }
  expectCountsMatch(report);
  // No recorded call may start with compute, since no cloud read runs without an account.
  for (const auto& call : env.recordedCalls()) {
    EXPECT_NE(call[0], "compute") << "no cloud command runs without an account";
  }
}

TEST(RunDoctor, ExpiredCredentialsFailWithTheCliText) {
  IsolatedEnvironment env;
  // The token call fails, so credentials fail with the sign-in fix and the CLI's stderr in
  // details; project_access, which needs credentials, is skipped.
  env.writeScenario(scenarioWith({failing({"auth", "print-access-token"},
                                          "ERROR: Reauthentication failed. cannot prompt\n")}));
  const auto report = runDoctor();
  const auto& credentials = check(report, "credentials");
  EXPECT_EQ(credentials.status, DoctorCheckStatus::fail);
  EXPECT_EQ(credentials.fixAction, "re_authenticate");
  EXPECT_THAT(credentials.details.value_or(""), HasSubstr("Reauthentication failed"));
  EXPECT_EQ(check(report, "project_access").status, DoctorCheckStatus::skipped);
}

TEST(RunDoctor, AStoppedVmWithoutIapAccessOffersItsFixes) {
  IsolatedEnvironment env;
  // Three spoilers make three failures: vm_running, iap_api and iap_firewall, while vm_exists
  // passes because describe still answers.
  env.writeScenario(
      scenarioWith({answer({"compute", "instances", "describe"}, vm("TERMINATED")),
                    answer({"services", "list"}, nlohmann::json::array()),
                    answer({"compute", "firewall-rules", "list"}, nlohmann::json::array())}));
  const auto report = runDoctor();

  const auto& running = check(report, "vm_running");
  EXPECT_EQ(running.status, DoctorCheckStatus::fail);
  EXPECT_EQ(running.fixAction, "start_vm");
  EXPECT_EQ(running.command,
            "gcloud compute instances start vm-1 --zone=europe-west1-b --project=my-project");

  const auto& iap = check(report, "iap_api");
  EXPECT_EQ(iap.status, DoctorCheckStatus::fail);
  EXPECT_EQ(iap.fixAction, "enable_iap_api");

  const auto& firewall = check(report, "iap_firewall");
  EXPECT_EQ(firewall.status, DoctorCheckStatus::fail);
  EXPECT_EQ(firewall.fixAction, "create_iap_firewall_rule");
  // The offered rule opens ports 22 and 3389 from the IAP range on default, the network named by
  // vm()'s address.
  EXPECT_THAT(firewall.command.value_or(""),
              HasSubstr("--network=default --direction=INGRESS --action=allow "
                        "--rules=tcp:22,tcp:3389 --source-ranges=35.235.240.0/20"));
  EXPECT_EQ(report.failed, 3u);
  expectCountsMatch(report);
}

TEST(RunDoctor, AMissingVmFailsAndItsDependentChecksAreSkipped) {
  IsolatedEnvironment env;
  // With describe failing, vm_exists fails with the CLI text, and vm_running and iap_firewall,
  // which need the instance, are skipped.
  env.writeScenario(scenarioWith({failing({"compute", "instances", "describe"},
                                          "ERROR: NOT_FOUND: instance vm-1 was not found\n")}));
  const auto report = runDoctor();
  EXPECT_EQ(check(report, "vm_exists").status, DoctorCheckStatus::fail);
  EXPECT_THAT(check(report, "vm_exists").details.value_or(""), HasSubstr("NOT_FOUND"));
  EXPECT_EQ(check(report, "vm_running").status, DoctorCheckStatus::skipped);
  EXPECT_EQ(check(report, "iap_firewall").status, DoctorCheckStatus::skipped);
}

TEST(RunDoctor, AFirewallListThatCannotBeReadIsAWarning) {
  IsolatedEnvironment env;
  // An unreadable firewall list is a warning, not a failure.
  env.writeScenario(scenarioWith({failing({"compute", "firewall-rules", "list"},
                                          "ERROR: PERMISSION_DENIED: compute.firewalls.list\n")}));
  const auto report = runDoctor();
  EXPECT_EQ(check(report, "iap_firewall").status, DoctorCheckStatus::warning);
  // Warnings are 1 from the firewall check, or 2 when ssh is also missing from PATH.
  EXPECT_EQ(report.warnings, process::findOnPath("ssh") ? 1u : 2u);
}

// Every check answers only once the reads of its group have all started: one after another, the
// first of each group would wait until its bound.
TEST(RunDoctor, TheChecksReadsRunSideBySide) {
  IsolatedEnvironment env;
  // Each rule sets its own key in the scenario's shared state and waits until every key of its
  // group is set, its own included.
  const auto meeting = [](nlohmann::json rule, const std::string& key,
                          const std::vector<std::string>& group) {
    rule["state"] = {{"set", {{key, true}}}};
    for (const auto& other : group) rule["wait_for"][other] = true;
    return rule;
  };
  // The local group is the version and account reads; the cloud group is the five cloud reads.
  const std::vector<std::string> local{"version", "accounts"};
  const std::vector<std::string> cloud{"token", "project", "services", "instance", "firewall"};
  // healthy[0] to healthy[5] are auth list, token, project, services, instance and firewall,
  // matching the keys given below.
  const auto healthy = healthyRules();
  env.writeScenario(scenarioWith({
      meeting(answer({"version"}, {{"Google Cloud SDK", "999.0.0"}}), "version", local),
      meeting(healthy[0], "accounts", local),
      meeting(healthy[1], "token", cloud),
      meeting(healthy[2], "project", cloud),
      meeting(healthy[3], "services", cloud),
      meeting(healthy[4], "instance", cloud),
      meeting(healthy[5], "firewall", cloud),
  }));
  // Long enough for a loaded machine to start them all, short enough to fail in reasonable time.
  const auto report =
      runDoctorChecks(kTarget, [](const std::string&) { return std::chrono::seconds(60); });
  for (const auto& c : *report.checks) {
    SCOPED_TRACE(c.id);
    // ssh_client is left out because its verdict depends on the host's PATH.
    if (c.id != "ssh_client") {
      EXPECT_EQ(c.status, DoctorCheckStatus::pass) << c.message;
    }
  }
}

TEST(RunDoctor, ACheckWithoutAnAnswerSaysItCouldNotBeCheckedAndTheRestReport) {
  IsolatedEnvironment env;
  // The services read sleeps 600000 ms, ten minutes, far past the 3000 ms bound that iap_api gets;
  // every other check gets ten minutes.
  nlohmann::json hanging = answer({"services", "list"}, nlohmann::json::array());
  hanging["sleep_ms"] = 600000;
  env.writeScenario(scenarioWith({hanging}));
  const auto report = runDoctorChecks(kTarget, [](const std::string& id) {
    return id == "iap_api" ? std::chrono::milliseconds(3000) : std::chrono::minutes(10);
  });

  // The hung check keeps its place, so order does not depend on which check answers first.
  EXPECT_EQ(idsOf(report),
            (std::vector<std::string>{"active_account", "credentials", "project_access", "iap_api",
                                      "iap_firewall", "vm_exists", "vm_running", "gcloud_installed",
                                      "ssh_client", "loopback_port"}));
  const auto& iap = check(report, "iap_api");
  EXPECT_EQ(iap.status, DoctorCheckStatus::warning);
  EXPECT_EQ(iap.message, "Could not be checked: the Google Cloud CLI gave no answer within 3 s");
  const std::string command =
      "gcloud services list --enabled --project=my-project --filter=config.name=iap.googleapis.com";
  // The offered command is the read that got no answer; no fix is offered, since nothing is known
  // to be wrong.
  EXPECT_EQ(iap.command, command);
  EXPECT_EQ(iap.details, command + " was stopped after 3 s without an answer.");
  EXPECT_FALSE(iap.fixAction);
  // These checks do not wait on iap_api, so they still pass.
  for (const char* id : {"project_access", "vm_exists", "vm_running", "iap_firewall"}) {
    EXPECT_EQ(check(report, id).status, DoctorCheckStatus::pass) << id;
  }
  EXPECT_EQ(report.warnings, process::findOnPath("ssh") ? 1u : 2u);
  expectCountsMatch(report);
  // The stopped command is gone with its group, not left running behind the report.
  for (const auto& call : env.recordedInvocations()) {
    // Only the services call was left hanging, so only its pid is probed.
    if (call["argv"][0] != "services") continue;
    EXPECT_EQ(::kill(call["pid"].get<pid_t>(), 0), -1);
    EXPECT_EQ(errno, ESRCH);
  }
}

TEST(RunDoctor, BadNamesRunNothing) {
  IsolatedEnvironment env;
  // A name with a space and a capital letter is refused with an "instance name" error before any
  // CLI call is recorded.
  EXPECT_THAT([] { ops::runDoctor("my-project", "europe-west1-b", "VM 1"); },
              ThrowsMessage<core::NativeErrorException>(HasSubstr("instance name")));
  EXPECT_TRUE(env.recordedCalls().empty());
}

}  // namespace
}  // namespace torvane::native::doctor
