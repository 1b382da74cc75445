/*
 * Carries out one of the doctor's fixes for a VM, chosen by identifier from a fixed table. An
 * unknown identifier throws before any command runs, and the VM's names pass requireInstance
 * before the chosen function is called. Each changing gcloud command gets a ten-minute timeout,
 * and each fix returns one line saying what it did. Starting the VM and creating the firewall rule
 * first describe the instance to decide what to do.
 */
#include <chrono>
#include <functional>
#include <map>

#include "native/generated/handlers.h"
#include "native/src/accounts/interactive_sign_in.h"
#include "native/src/core/native_errors.h"
#include "native/src/doctor/doctor_check.h"
#include "native/src/doctor/iap_firewall.h"
#include "native/src/gcloud/cloud_names.h"
#include "native/src/gcloud/gcloud_cli.h"
#include "native/src/gcloud/json_fields.h"

namespace torvane::native::ops {
namespace {

constexpr auto kFixTimeout = std::chrono::minutes(10);

std::string startVm(const doctor::DoctorTarget& target) {
  const auto instance =
      gcloud::gcloudJson({"compute", "instances", "describe", target.instanceName,
                          "--zone=" + target.zone, "--project=" + target.projectId});
  // A suspended VM is resumed rather than started. Any other status, including RUNNING, gets
  // `instances start`.
  const bool suspended = gcloud::textOr(instance, "status") == "SUSPENDED";
  gcloud::gcloudText({"compute", "instances", suspended ? "resume" : "start", target.instanceName,
                      "--zone=" + target.zone, "--project=" + target.projectId},
                     kFixTimeout);
  return std::string(suspended ? "Resumed" : "Started") + " VM " + target.instanceName;
}

// The target is ignored: signing in concerns the CLI's account, not the VM.
std::string reAuthenticate(const doctor::DoctorTarget&) {
  accounts::signInInteractively();
  return "Signed in to the Google Cloud CLI again";
}

std::string enableIapApi(const doctor::DoctorTarget& target) {
  gcloud::gcloudText({"services", "enable", "iap.googleapis.com", "--project=" + target.projectId},
                     kFixTimeout);
  return "Enabled the IAP API in project " + target.projectId;
}

std::string createIapFirewallRule(const doctor::DoctorTarget& target) {
  const auto instance =
      gcloud::gcloudJson({"compute", "instances", "describe", target.instanceName,
                          "--zone=" + target.zone, "--project=" + target.projectId});
  // The rule goes on the network of the first interface that names one, or "default" when none
  // does. requireResourceName checks that name before it reaches gcloud.
  const auto network = doctor::primaryNetworkName(instance);
  gcloud::requireResourceName("network name", network);
  gcloud::gcloudText(doctor::iapFirewallRuleArguments(target.projectId, network), kFixTimeout);
  return std::string("Created firewall rule ") + doctor::kIapFirewallRuleName + " on network " +
         network;
}

// The only fixes there are: an identifier that is not listed here runs nothing.
const std::map<std::string, std::function<std::string(const doctor::DoctorTarget&)>>& fixes() {
  // A function-local static, built once on first use; each kFix identifier maps to its function.
  static const std::map<std::string, std::function<std::string(const doctor::DoctorTarget&)>> table{
      {doctor::kFixStartVm, startVm},
      {doctor::kFixReAuthenticate, reAuthenticate},
      {doctor::kFixEnableIapApi, enableIapApi},
      {doctor::kFixCreateIapFirewallRule, createIapFirewallRule},
  };
  return table;
}

}  // namespace

std::string executeDoctorFix(const std::string& fixId, const std::string& projectId,
                             const std::string& zone, const std::string& instanceName) {
  const auto fix = fixes().find(fixId);
  // The identifier is looked up before the names are checked, so an unknown identifier is reported
  // even when the names are also invalid.
  if (fix == fixes().end()) throw core::NativeErrorException("Unknown doctor fix '" + fixId + "'");
  gcloud::requireInstance(projectId, zone, instanceName);
  return fix->second(doctor::DoctorTarget{projectId, zone, instanceName});
}

}  // namespace torvane::native::ops
