/*
 * Runs the VM checks. vmExists reads the instance and stores its JSON in findings.instance, which
 * vmRunning and the network check then use. vmRunning classifies the instance's status. RUNNING
 * passes. TERMINATED, STOPPED and SUSPENDED fail with a start or resume command and a fix action.
 * Any other status, including a missing one, is a warning to wait and run the doctor again.
 */
#include "native/src/core/native_errors.h"
#include "native/src/doctor/doctor_checks.h"
#include "native/src/gcloud/json_fields.h"

namespace torvane::native::doctor {
namespace {

constexpr auto kCategory = DoctorCheckCategory::vmStatus;

DoctorCheckResult vmExists(const DoctorTarget& target, const DoctorRead& read,
                           DoctorFindings& findings) {
  const char* name = "VM found";
  if (!findings.projectReachable) {
    return checkResult("vm_exists", name, kCategory, DoctorCheckStatus::skipped,
                       "Skipped: the project cannot be read");
  }
  if (read.unanswered) return unansweredCheck(read, "vm_exists", name, kCategory);
  try {
    // The instance is stored only when json() returns. A throw leaves findings.instance empty, so
    // vmRunning and the firewall check skip.
    findings.instance = read.json();
  } catch (const core::NativeErrorException& e) {
    auto result =
        checkResult("vm_exists", name, kCategory, DoctorCheckStatus::fail,
                    "VM " + target.instanceName + " cannot be read in zone " + target.zone);
    result.details = e.what();
    result.suggestion = "Check the VM's name and zone, and your Compute Engine permissions";
    return result;
  }
  return checkResult("vm_exists", name, kCategory, DoctorCheckStatus::pass,
                     "VM " + target.instanceName + " exists in zone " + target.zone);
}

DoctorCheckResult vmRunning(const DoctorTarget& target, const DoctorFindings& findings) {
  const char* name = "VM running";
  if (!findings.instance) {
    return checkResult("vm_running", name, kCategory, DoctorCheckStatus::skipped,
                       "Skipped: the VM cannot be read");
  }
  // A missing status becomes "UNKNOWN", which is not startable and so yields a warning.
  const auto status = gcloud::textOr(*findings.instance, "status", "UNKNOWN");
  if (status == "RUNNING") {
    return checkResult("vm_running", name, kCategory, DoctorCheckStatus::pass, "The VM is RUNNING");
  }
  const bool startable = status == "TERMINATED" || status == "STOPPED" || status == "SUSPENDED";
  if (!startable) {
    auto result = checkResult("vm_running", name, kCategory, DoctorCheckStatus::warning,
                              "The VM is " + status);
    result.suggestion = "Wait until the VM is RUNNING, then run the doctor again";
    return result;
  }
  auto result = checkResult("vm_running", name, kCategory, DoctorCheckStatus::fail,
                            "The VM is " + status + ": tunnels need a running VM");
  // SUSPENDED gets "resume" and the others "start", yet both carry kFixStartVm. For STOPPED the
  // arguments are compute instances start <name> --zone=<zone> --project=<project>.
  const bool suspended = status == "SUSPENDED";
  result.suggestion = suspended ? "Resume the VM" : "Start the VM";
  result.command = gcloudCommandLine({"compute", "instances", suspended ? "resume" : "start",
                                      target.instanceName, "--zone=" + target.zone,
                                      "--project=" + target.projectId});
  result.fixAction = kFixStartVm;
  return result;
}

}  // namespace

void runVmChecks(const DoctorTarget& target, const DoctorReads& reads, DoctorFindings& findings,
                 DoctorResults& results) {
  results.push_back(timedByRead(vmExists(target, reads.instance, findings), reads.instance));
  // vmRunning makes no read of its own and relies on findings.instance, so it must follow
  // vmExists. The lambda captures by reference for timedCheck.
  results.push_back(timedCheck([&] { return vmRunning(target, findings); }));
}

}  // namespace torvane::native::doctor
