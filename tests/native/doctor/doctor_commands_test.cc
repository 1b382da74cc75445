// The commands the doctor offers to copy: pasted into dash (the system's sh) and bash they make
// exactly the call meant; a cloud name that would go into one but breaks the naming rule is said,
// and no command is offered for it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "native/src/doctor/doctor_run.h"
#include "native/src/doctor/iap_firewall.h"
#include "native/src/text/shown_names.h"
#include "tests/fixtures/support/isolated_environment.h"
#include "tests/fixtures/support/pasted_commands.h"
#include "tests/fixtures/ui_support/hostile_texts.h"
#include "tests/native/doctor/doctor_scenario.h"

namespace torvane::native::doctor {
namespace {

using namespace doctor_fixtures;
using fixtures::IsolatedEnvironment;
using torvane::testing::HostileText;

const DoctorTarget kTarget{"my-project", "europe-west1-b", "vm-1"};

// The doctor's firewall check of a VM on the network `network`, whose rules admit nothing.
DoctorCheckResult firewallCheckOn(const std::string& network) {
  nlohmann::json instance = vm("RUNNING");
  instance["networkInterfaces"][0]["network"] =
      "https://www.googleapis.com/compute/v1/projects/my-project/global/networks/" + network;
  IsolatedEnvironment env;
  env.writeScenario(
      scenarioWith({answer({"compute", "instances", "describe"}, instance),
                    answer({"compute", "firewall-rules", "list"}, nlohmann::json::array())}));
  const DoctorReport report =
      runDoctorChecks(kTarget, [](const std::string&) { return std::chrono::minutes(10); });
  const auto firewall = std::ranges::find(*report.checks, "iap_firewall", &DoctorCheckResult::id);
  EXPECT_NE(firewall, report.checks->end());
  return firewall == report.checks->end() ? DoctorCheckResult{} : *firewall;
}

TEST(DoctorCommand, TheFirewallRuleCommandIsPastedAsMeantIntoEachShell) {
  const std::string network = "prod-net-2";
  const DoctorCheckResult firewall = firewallCheckOn(network);
  ASSERT_TRUE(firewall.command);
  std::vector<std::string> expected{"gcloud"};
  for (const std::string& word : iapFirewallRuleArguments("my-project", network)) {
    expected.push_back(word);
  }
  for (const auto shell : fixtures::kPastingShells) {
    const auto pasted = fixtures::runPasted(*firewall.command, {"gcloud"}, shell);
    EXPECT_EQ(pasted.complaints, "") << fixtures::shellName(shell);
    EXPECT_EQ(pasted.ran.size(), 1u) << fixtures::shellName(shell);
    ASSERT_EQ(pasted.calls.size(), 1u) << fixtures::shellName(shell) << ": " << *firewall.command;
    EXPECT_EQ(pasted.calls[0].words, expected) << fixtures::shellName(shell);
  }
}

class DoctorCommandOfOutsideText : public ::testing::TestWithParam<HostileText> {};

TEST_P(DoctorCommandOfOutsideText, ANetworkNameThatBreaksTheRuleIsSaidAndNoCommandIsOffered) {
  const HostileText& hostile = GetParam();
  const std::string network = "net" + hostile.raw + "work";
  const DoctorCheckResult firewall = firewallCheckOn(network);
  EXPECT_EQ(firewall.status, DoctorCheckStatus::fail);
  EXPECT_EQ(firewall.command, std::nullopt);
  EXPECT_EQ(firewall.fixAction, std::nullopt);
  // The network is the last part of its address, named escaped as a listing names it.
  const std::string last = network.substr(network.rfind('/') + 1);
  const std::string details = firewall.details.value_or("");
  EXPECT_NE(details.find("Invalid network name '" + text::displayName(last) + "'"),
            std::string::npos)
      << details;
  EXPECT_NE(details.find("no command is offered for it"), std::string::npos) << details;
  EXPECT_TRUE(text::isValidUtf8(details));
  EXPECT_EQ(details.find('\n'), std::string::npos) << details;
}

INSTANTIATE_TEST_SUITE_P(HostileSet, DoctorCommandOfOutsideText,
                         ::testing::ValuesIn(torvane::testing::everyOutsideText()),
                         torvane::testing::HostileTextName());

}  // namespace
}  // namespace torvane::native::doctor
