/*
 * Runs the whole doctor for one VM and builds its report. The report holds a count per status, the
 * VM's identity, the account and CLI version found, and the total time measured on a steady clock.
 * ops::runDoctor validates the project, zone and instance name before any read and gives every
 * check the same bound.
 */
#include <algorithm>
#include <chrono>

#include "native/generated/handlers.h"
#include "native/src/doctor/doctor_checks.h"
#include "native/src/doctor/doctor_run.h"
#include "native/src/gcloud/cloud_names.h"
#include "native/src/gcloud/json_fields.h"

namespace torvane::native::doctor {

// The reads are made first, side by side; the verdicts then follow in the order their findings
// are needed and are reported in category order.
DoctorReport runDoctorChecks(const DoctorTarget& target, const DoctorCheckBounds& boundOf) {
  // A steady clock keeps the measured duration correct even if the wall clock changes. The
  // timestamp is taken separately, in UTC.
  const auto started = std::chrono::steady_clock::now();
  DoctorReport report;
  report.timestamp = gcloud::utcNowIso8601();

  const DoctorReads reads = readForChecks(target, boundOf);
  DoctorFindings findings;
  DoctorResults results;
  // The order is required: each group reads findings left by earlier ones, such as
  // credentialsValid, projectReachable and the instance JSON.
  runLocalEnvironmentChecks(reads, findings, results);
  runAuthenticationChecks(reads, findings, results);
  runProjectChecks(target, reads, findings, results);
  runVmChecks(target, reads, findings, results);
  runNetworkChecks(target, reads, findings, results);
  // The stable sort keeps each category's checks in push order, for example vm_exists before
  // vm_running.
  std::ranges::stable_sort(results, {}, &DoctorCheckResult::category);

  for (const auto& check : results) {
    // Each result adds to exactly one counter, so the four counts sum to the number of checks.
    switch (check.status) {
      case DoctorCheckStatus::pass:
        ++report.passed;
        break;
      case DoctorCheckStatus::warning:
        ++report.warnings;
        break;
      case DoctorCheckStatus::fail:
        ++report.failed;
        break;
      case DoctorCheckStatus::skipped:
        ++report.skipped;
        break;
    }
  }
  report.checks = wire::makeList(std::move(results));
  // The report names its VM itself, so that its Markdown form needs nothing else.
  report.projectId() = target.projectId;
  report.zone() = target.zone;
  report.instanceName() = target.instanceName;
  report.account() = findings.account;
  // cliVersion stays unset unless the gcloud check passed.
  report.cliVersion() = findings.cliVersion;
  report.totalDurationMs =
      static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                std::chrono::steady_clock::now() - started)
                                .count());
  return report;
}

}  // namespace torvane::native::doctor

namespace torvane::native::ops {

DoctorReport runDoctor(const std::string& projectId, const std::string& zone,
                       const std::string& instanceName) {
  // An invalid name throws NativeErrorException here, before any read, so it never reaches a
  // gcloud command.
  gcloud::requireInstance(projectId, zone, instanceName);
  // The lambda ignores the name it is given, so every check gets kDoctorCheckBound.
  return doctor::runDoctorChecks({projectId, zone, instanceName},
                                 [](const std::string&) { return doctor::kDoctorCheckBound; });
}

}  // namespace torvane::native::ops
