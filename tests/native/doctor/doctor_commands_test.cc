// The commands the doctor offers to copy, pasted into bash: the cloud's names in them are words
// that bash reads back as they came, and nothing in them is drawn other than it is pasted.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "native/src/doctor/doctor_run.h"
#include "native/src/doctor/iap_firewall.h"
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

bool printableAscii(const std::string& text) {
  return std::ranges::all_of(text, [](char c) { return c >= 0x20 && c < 0x7F; });
}

class DoctorCommandOfOutsideText : public ::testing::TestWithParam<HostileText> {};

TEST_P(DoctorCommandOfOutsideText, TheFirewallRuleCommandNamesTheNetworkAsOneWord) {
  const std::string network = "net" + GetParam().raw + "work";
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
  ASSERT_NE(firewall, report.checks->end());
  ASSERT_TRUE(firewall->command);
  const std::string& command = *firewall->command;

  EXPECT_TRUE(printableAscii(command)) << command;
  const auto pasted = fixtures::runPasted(command, {"gcloud"});
  EXPECT_EQ(pasted.complaints, "");
  ASSERT_EQ(pasted.calls.size(), 1u) << command;
  std::vector<std::string> expected{"gcloud"};
  // The network is the last part of its address.
  for (const std::string& word :
       iapFirewallRuleArguments("my-project", network.substr(network.rfind('/') + 1))) {
    expected.push_back(word);
  }
  EXPECT_EQ(pasted.calls[0].words, expected) << command;
}

INSTANTIATE_TEST_SUITE_P(HostileSet, DoctorCommandOfOutsideText,
                         ::testing::ValuesIn(torvane::testing::everyOutsideText()),
                         torvane::testing::HostileTextName());

}  // namespace
}  // namespace torvane::native::doctor
