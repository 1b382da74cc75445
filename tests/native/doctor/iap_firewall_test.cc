// Which firewall rules let IAP's TCP forwarding reach an instance.
#include <gtest/gtest.h>

#include "native/src/doctor/iap_firewall.h"
#include "tests/native/doctor/doctor_scenario.h"

namespace torvane::native::doctor {
namespace {

using namespace doctor_fixtures;

// One case: change is merge-patched into iapRule(), so each key it names replaces that key whole;
// port is the port asked about; admits is the expected verdict.
struct RuleCase {
  const char* what;
  nlohmann::json change;  // merged into the admitting rule
  uint16_t port;
  bool admits;
};

// Every case changes one part of the plain rule and asks about one port against vm("RUNNING"),
// which has the tag ssh and no service account.
TEST(IapFirewall, JudgesEachPartOfARule) {
  const std::vector<RuleCase> cases{
      {"the plain IAP rule", nlohmann::json::object(), 22, true},
      {"another port", nlohmann::json::object(), 3389, false},
      {"a port range",
       {{"allowed", {{{"IPProtocol", "tcp"}, {"ports", {"20-3389"}}}}}},
       3389,
       true},
      {"all ports", {{"allowed", {{{"IPProtocol", "tcp"}}}}}, 5900, true},
      {"all protocols", {{"allowed", {{{"IPProtocol", "all"}}}}}, 22, true},
      {"udp only", {{"allowed", {{{"IPProtocol", "udp"}, {"ports", {"22"}}}}}}, 22, false},
      {"a wider range", {{"sourceRanges", {"35.235.0.0/16"}}}, 22, true},
      {"anywhere", {{"sourceRanges", {"0.0.0.0/0"}}}, 22, true},
      {"a narrower range", {{"sourceRanges", {"35.235.240.0/24"}}}, 22, false},
      {"another range", {{"sourceRanges", {"10.0.0.0/8"}}}, 22, false},
      {"egress", {{"direction", "EGRESS"}}, 22, false},
      {"disabled", {{"disabled", true}}, 22, false},
      {"another network",
       {{"network", "https://www.googleapis.com/compute/v1/projects/my-project/global/networks/x"}},
       22,
       false},
      {"the same network by another URL",
       {{"network",
         "https://compute.googleapis.com/compute/v1/projects/my-project/global/networks/default"}},
       22,
       true},
      {"a tag the VM has", {{"targetTags", {"ssh"}}}, 22, true},
      {"a tag the VM lacks", {{"targetTags", {"web"}}}, 22, false},
      {"a service account the VM lacks", {{"targetServiceAccounts", {"sa@x.iam"}}}, 22, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto rule = iapRule();
    // merge_patch replaces arrays wholesale, so a new allowed list drops the original tcp 22
    // entry.
    rule.merge_patch(c.change);
    EXPECT_EQ(firewallAdmitsIap(nlohmann::json::array({rule}), vm("RUNNING"), c.port), c.admits);
  }
}

TEST(IapFirewall, NoRulesAdmitNothing) {
  EXPECT_FALSE(firewallAdmitsIap(nlohmann::json::array(), vm("RUNNING"), 22));
  // A null rules value is judged like an empty list.
  EXPECT_FALSE(firewallAdmitsIap(nullptr, vm("RUNNING"), 22));
}

TEST(IapFirewall, TheFixTargetsTheVmsFirstNetwork) {
  EXPECT_EQ(primaryNetworkName(vm("RUNNING")), "default");
  // A VM without network interfaces falls back to the name default.
  EXPECT_EQ(primaryNetworkName(nlohmann::json::object()), "default");
}

}  // namespace
}  // namespace torvane::native::doctor
