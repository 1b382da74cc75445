/*
 * Runs the two project checks in order. projectAccess reads the project and, once it parses, sets
 * findings.projectReachable. iapApi skips unless that flag is set; otherwise it decides from the
 * services read whether iap.googleapis.com is enabled. projectAccess itself skips unless
 * findings.credentialsValid is set, so these checks must follow the authentication checks and
 * precede the VM checks, which also read projectReachable.
 */
#include "native/src/core/native_errors.h"
#include "native/src/doctor/doctor_checks.h"
#include "native/src/gcloud/json_fields.h"

namespace torvane::native::doctor {
namespace {

constexpr auto kCategory = DoctorCheckCategory::projectPermissions;

DoctorCheckResult projectAccess(const DoctorTarget& target, const DoctorRead& read,
                                DoctorFindings& findings) {
  const char* name = "Project access";
  if (!findings.credentialsValid) {
    return checkResult("project_access", name, kCategory, DoctorCheckStatus::skipped,
                       "Skipped: not signed in");
  }
  if (read.unanswered) return unansweredCheck(read, "project_access", name, kCategory);
  nlohmann::json project;
  try {
    project = read.json();
  } catch (const core::NativeErrorException& e) {
    auto result = checkResult("project_access", name, kCategory, DoctorCheckStatus::fail,
                              "Project " + target.projectId + " cannot be read");
    result.details = e.what();
    result.suggestion =
        "Check the project id and ask for a role on the project (for example "
        "Compute Viewer)";
    return result;
  }
  // The flag is set before the lifecycle test, so a project in another state still counts as
  // reachable for later checks and only warns.
  findings.projectReachable = true;
  // A missing lifecycleState counts as ACTIVE. A state such as "DELETE_REQUESTED" yields the
  // warning "Project p is DELETE_REQUESTED".
  const auto state = gcloud::textOr(project, "lifecycleState", "ACTIVE");
  if (state != "ACTIVE") {
    return checkResult("project_access", name, kCategory, DoctorCheckStatus::warning,
                       "Project " + target.projectId + " is " + state);
  }
  return checkResult("project_access", name, kCategory, DoctorCheckStatus::pass,
                     "Project " + target.projectId + " is accessible");
}

DoctorCheckResult iapApi(const DoctorTarget& target, const DoctorRead& read,
                         const DoctorFindings& findings) {
  const char* name = "IAP API";
  if (!findings.projectReachable) {
    return checkResult("iap_api", name, kCategory, DoctorCheckStatus::skipped,
                       "Skipped: the project cannot be read");
  }
  if (read.unanswered) return unansweredCheck(read, "iap_api", name, kCategory);
  nlohmann::json enabled;
  try {
    enabled = read.json();
  } catch (const core::NativeErrorException& e) {
    // A failed services read is a warning, since the API's state is unknown rather than known to
    // be off.
    auto result = checkResult("iap_api", name, kCategory, DoctorCheckStatus::warning,
                              "Whether the IAP API is enabled could not be checked");
    result.details = e.what();
    return result;
  }
  // Any non-empty array counts as enabled. An empty array, or an answer that is not an array,
  // falls through to the fail with its command and fix.
  if (enabled.is_array() && !enabled.empty()) {
    return checkResult("iap_api", name, kCategory, DoctorCheckStatus::pass,
                       "The IAP API is enabled");
  }
  auto result = checkResult("iap_api", name, kCategory, DoctorCheckStatus::fail,
                            "The IAP API is not enabled in the project");
  result.details = "IAP TCP forwarding needs iap.googleapis.com.";
  result.suggestion = "Enable the IAP API";
  result.command = gcloudCommandLine(
      {"services", "enable", "iap.googleapis.com", "--project=" + target.projectId});
  result.fixAction = kFixEnableIapApi;
  return result;
}

}  // namespace

void runProjectChecks(const DoctorTarget& target, const DoctorReads& reads,
                      DoctorFindings& findings, DoctorResults& results) {
  // projectAccess must run first, because iapApi reads the flag it sets.
  results.push_back(timedByRead(projectAccess(target, reads.project, findings), reads.project));
  results.push_back(timedByRead(iapApi(target, reads.iapService, findings), reads.iapService));
}

}  // namespace torvane::native::doctor
