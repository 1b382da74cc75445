// Whether the VPC firewall lets IAP's TCP forwarding reach an instance.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace torvane::native::doctor {

// The addresses IAP's TCP forwarding connects from.
inline constexpr const char* kIapSourceRange = "35.235.240.0/20";
inline constexpr const char* kIapFirewallRuleName = "torvane-allow-iap-ingress";

// True when an enabled ingress allow rule of `rules` (a firewall-rules list) on one of the
// instance's networks, targeting the instance, admits kIapSourceRange to TCP `port`. Deny rules
// are not weighed.
bool firewallAdmitsIap(const nlohmann::json& rules, const nlohmann::json& instance, uint16_t port);

// The short name of the instance's first network, "default" when it names none.
std::string primaryNetworkName(const nlohmann::json& instance);

// `gcloud compute firewall-rules create ...` arguments of the rule the doctor's fix adds.
std::vector<std::string> iapFirewallRuleArguments(const std::string& projectId,
                                                  const std::string& network);

}  // namespace torvane::native::doctor
