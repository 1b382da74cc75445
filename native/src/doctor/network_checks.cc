/*
 * Judges whether the VPC firewall lets IAP's TCP forwarding reach the VM. It uses the
 * firewall-rules read and the instance JSON that the VM checks left in findings. The port weighed
 * follows the instance: 3389 for a Windows VM, 22 otherwise. A failing verdict offers a gcloud
 * command and a fix action for adding the rule, but only when the VM's network name passes the
 * cloud's naming check.
 */
#include "native/src/core/native_errors.h"
#include "native/src/doctor/doctor_checks.h"
#include "native/src/doctor/iap_firewall.h"
#include "native/src/gcloud/cloud_names.h"
#include "native/src/instances/instance_json.h"

namespace torvane::native::doctor {
namespace {

constexpr auto kCategory = DoctorCheckCategory::iapNetwork;

DoctorCheckResult iapFirewall(const DoctorTarget& target, const DoctorRead& read,
                              const DoctorFindings& findings) {
  const char* name = "Firewall allows IAP";
  // findings.instance is set only by vmExists, so this check must run after the VM checks or it
  // always skips.
  if (!findings.instance) {
    return checkResult("iap_firewall", name, kCategory, DoctorCheckStatus::skipped,
                       "Skipped: the VM cannot be read");
  }
  // Only isWindows is taken from the converted instance, to choose the port.
  const bool windows = instances::instanceFromJson(*findings.instance, std::nullopt).isWindows;
  const uint16_t port = windows ? 3389 : 22;
  const std::string portText = "TCP port " + std::to_string(port);
  if (read.unanswered) return unansweredCheck(read, "iap_firewall", name, kCategory);
  nlohmann::json rules;
  try {
    rules = read.json();
  } catch (const core::NativeErrorException& e) {
    // A failed read is a warning, not a fail: it cannot be told whether an admitting rule exists.
    auto result = checkResult("iap_firewall", name, kCategory, DoctorCheckStatus::warning,
                              "The firewall rules could not be read");
    result.details = e.what();
    return result;
  }
  if (firewallAdmitsIap(rules, *findings.instance, port)) {
    return checkResult(
        "iap_firewall", name, kCategory, DoctorCheckStatus::pass,
        std::string("A firewall rule admits IAP (") + kIapSourceRange + ") to " + portText);
  }
  auto result = checkResult(
      "iap_firewall", name, kCategory, DoctorCheckStatus::fail,
      std::string("No firewall rule admits IAP (") + kIapSourceRange + ") to " + portText);
  // details must be set here, because the naming failure below dereferences it to append its
  // reason.
  result.details = "IAP TCP forwarding connects to the VM from " + std::string(kIapSourceRange) +
                   ". Rules of a Shared VPC host project are not visible from this project.";
  result.suggestion = "Add an ingress rule for IAP's range on the VM's network";
  // The network's name goes into the command and the fix: one that breaks the cloud's naming
  // rule is said, and neither is offered.
  const std::string network = primaryNetworkName(*findings.instance);
  // A name such as "default" passes and gets the command; one that fails keeps the fail verdict
  // but offers no command and no fix action.
  try {
    gcloud::requireResourceName("network name", network);
  } catch (const core::NativeErrorException& e) {
    *result.details += std::string(" ") + e.what() + ": no command is offered for it.";
    return result;
  }
  // The command is built from the same arguments the fix action uses, for the target's project and
  // this network.
  result.command = gcloudCommandLine(iapFirewallRuleArguments(target.projectId, network));
  result.fixAction = kFixCreateIapFirewallRule;
  return result;
}

}  // namespace

void runNetworkChecks(const DoctorTarget& target, const DoctorReads& reads,
                      const DoctorFindings& findings, DoctorResults& results) {
  results.push_back(
      timedByRead(iapFirewall(target, reads.firewallRules, findings), reads.firewallRules));
}

}  // namespace torvane::native::doctor
