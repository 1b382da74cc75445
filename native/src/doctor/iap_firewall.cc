/*
 * Decides whether a VM's firewall lets IAP reach a TCP port, and builds the arguments for a rule
 * that would. firewallAdmitsIap keeps only enabled ingress rules on one of the instance's
 * networks. Such a rule counts when one of its source ranges covers the IAP range, it allows the
 * port over TCP, and it targets the instance by tag, by service account, or has no target at all.
 * Ranges are parsed into host-order integers, so containment is a masked comparison.
 */
#include "native/src/doctor/iap_firewall.h"

#include <arpa/inet.h>

#include <algorithm>
#include <charconv>
#include <optional>
#include <set>

#include "native/src/gcloud/json_fields.h"

namespace torvane::native::doctor {
namespace {

// An IPv4 CIDR block: the address in host byte order and a prefix length from 0 to 32.
struct Ipv4Range {
  uint32_t address = 0;
  int prefix = 0;
};

// Text without a slash is a single host, prefix 32. A prefix must be all digits with nothing after
// it and lie in 0 to 32; otherwise the result is nullopt.
std::optional<Ipv4Range> parseRange(const std::string& text) {
  const auto slash = text.find('/');
  const std::string address = text.substr(0, slash);
  in_addr parsed{};
  if (::inet_pton(AF_INET, address.c_str(), &parsed) != 1) return std::nullopt;
  int prefix = 32;
  if (slash != std::string::npos) {
    const char* first = text.data() + slash + 1;
    const char* last = text.data() + text.size();
    const auto [end, error] = std::from_chars(first, last, prefix);
    if (error != std::errc() || end != last || prefix < 0 || prefix > 32) return std::nullopt;
  }
  // ntohl gives a host-order integer, so the shifted masks below line up with the address's
  // leading bits.
  return Ipv4Range{ntohl(parsed.s_addr), prefix};
}

bool covers(const Ipv4Range& outer, const Ipv4Range& inner) {
  // A longer prefix is a smaller block and cannot contain a shorter one: a /24 never covers a /16.
  if (outer.prefix > inner.prefix) return false;
  const uint32_t mask = outer.prefix == 0 ? 0 : ~uint32_t{0} << (32 - outer.prefix);
  return (outer.address & mask) == (inner.address & mask);
}

bool admitsIapRange(const nlohmann::json& rule) {
  const auto iap = parseRange(kIapSourceRange);
  for (const auto& range : gcloud::arrayAt(rule, "sourceRanges")) {
    // Non-string entries and ranges that do not parse as IPv4, such as IPv6 ones, are skipped
    // without rejecting the rule.
    if (!range.is_string()) continue;
    const auto parsed = parseRange(range.get<std::string>());
    if (parsed && covers(*parsed, *iap)) return true;
  }
  return false;
}

// An entry is a single port such as "22" or an inclusive range such as "20-25", which lists 22.
// Trailing text or a missing half makes the entry list nothing.
bool portListed(const std::string& entry, uint16_t port) {
  const auto dash = entry.find('-');
  unsigned low = 0;
  unsigned high = 0;
  const auto parse = [](const std::string& text, unsigned& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && !text.empty();
  };
  if (dash == std::string::npos) {
    if (!parse(entry, low)) return false;
    high = low;
  } else if (!parse(entry.substr(0, dash), low) || !parse(entry.substr(dash + 1), high)) {
    return false;
  }
  return low <= port && port <= high;
}

bool allowsTcpPort(const nlohmann::json& rule, uint16_t port) {
  for (const auto& allowed : gcloud::arrayAt(rule, "allowed")) {
    const auto protocol = gcloud::textOr(allowed, "IPProtocol");
    // "6" is TCP's IP protocol number, and "all" covers every protocol.
    if (protocol != "tcp" && protocol != "all" && protocol != "6") continue;
    const auto& ports = gcloud::arrayAt(allowed, "ports");
    // A matching protocol entry with no ports allows every port.
    if (ports.empty()) return true;
    for (const auto& entry : ports) {
      if (entry.is_string() && portListed(entry.get<std::string>(), port)) return true;
    }
  }
  return false;
}

std::set<std::string> textsAt(const nlohmann::json& array) {
  std::set<std::string> texts;
  for (const auto& item : array) {
    if (item.is_string()) texts.insert(item.get<std::string>());
  }
  return texts;
}

bool targetsInstance(const nlohmann::json& rule, const nlohmann::json& instance) {
  const auto ruleTags = textsAt(gcloud::arrayAt(rule, "targetTags"));
  const auto ruleAccounts = textsAt(gcloud::arrayAt(rule, "targetServiceAccounts"));
  // A rule with neither target tags nor target service accounts applies to every instance on its
  // network.
  if (ruleTags.empty() && ruleAccounts.empty()) return true;
  // An instance without a tags object can still match through its service accounts.
  const auto tags = instance.contains("tags") ? textsAt(gcloud::arrayAt(instance["tags"], "items"))
                                              : std::set<std::string>{};
  if (std::ranges::any_of(ruleTags, [&](const auto& tag) { return tags.contains(tag); })) {
    return true;
  }
  for (const auto& account : gcloud::arrayAt(instance, "serviceAccounts")) {
    // Service accounts match by their email field.
    if (ruleAccounts.contains(gcloud::textOr(account, "email"))) return true;
  }
  return false;
}

std::set<std::string> instanceNetworks(const nlohmann::json& instance) {
  std::set<std::string> networks;
  for (const auto& nic : gcloud::arrayAt(instance, "networkInterfaces")) {
    // resourcePath is applied to both the instance's networks and the rule's network, so both
    // sides are compared in the same form.
    networks.insert(gcloud::resourcePath(gcloud::textOr(nic, "network")));
  }
  return networks;
}

}  // namespace

bool firewallAdmitsIap(const nlohmann::json& rules, const nlohmann::json& instance, uint16_t port) {
  // An answer that is not an array counts as having no admitting rule.
  if (!rules.is_array()) return false;
  const auto networks = instanceNetworks(instance);
  for (const auto& rule : rules) {
    // A rule without a direction is taken as INGRESS; disabled rules never count.
    if (gcloud::textOr(rule, "direction", "INGRESS") != "INGRESS" || gcloud::flag(rule, "disabled"))
      continue;
    if (!networks.contains(gcloud::resourcePath(gcloud::textOr(rule, "network")))) continue;
    if (admitsIapRange(rule) && allowsTcpPort(rule, port) && targetsInstance(rule, instance)) {
      return true;
    }
  }
  return false;
}

std::string primaryNetworkName(const nlohmann::json& instance) {
  for (const auto& nic : gcloud::arrayAt(instance, "networkInterfaces")) {
    const auto network = gcloud::lastPathSegment(gcloud::textOr(nic, "network"));
    // The first interface with a non-empty network name wins.
    if (!network.empty()) return network;
  }
  return "default";
}

std::vector<std::string> iapFirewallRuleArguments(const std::string& projectId,
                                                  const std::string& network) {
  // The created rule allows tcp:22 and tcp:3389 inbound from the IAP source range on the given
  // network. It names no target tags or accounts, so by targetsInstance it applies to every
  // instance on that network.
  return {"compute",
          "firewall-rules",
          "create",
          kIapFirewallRuleName,
          "--project=" + projectId,
          "--network=" + network,
          "--direction=INGRESS",
          "--action=allow",
          "--rules=tcp:22,tcp:3389",
          std::string("--source-ranges=") + kIapSourceRange};
}

}  // namespace torvane::native::doctor
