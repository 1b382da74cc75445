// The doctor's checks by category. Each appends its results and records what it learnt.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "native/src/doctor/doctor_check.h"
#include "native/src/doctor/doctor_reads.h"

namespace torvane::native::doctor {

using DoctorResults = std::vector<DoctorCheckResult>;

// What the checks read from the CLI, one read per check that needs one.
struct DoctorReads {
  DoctorRead version;        // gcloud_installed
  DoctorRead accounts;       // active_account
  DoctorRead token;          // credentials
  DoctorRead project;        // project_access
  DoctorRead iapService;     // iap_api
  DoctorRead instance;       // vm_exists, and through it vm_running and iap_firewall
  DoctorRead firewallRules;  // iap_firewall
};

// Makes every read the checks need, each within its check's bound: the CLI's version and accounts
// side by side, then, only when the CLI runs and an account is active (no cloud command runs
// without one), the cloud's answers side by side.
DoctorReads readForChecks(const DoctorTarget& target, const DoctorCheckBounds& boundOf);

// The CLI's version, when the version read answered with one.
std::optional<std::string> cliVersionIn(const DoctorRead& version);
// The active account, when the account read answered with one.
std::optional<std::string> activeAccountIn(const DoctorRead& accounts);

void runLocalEnvironmentChecks(const DoctorReads& reads, DoctorFindings& findings,
                               DoctorResults& results);
void runAuthenticationChecks(const DoctorReads& reads, DoctorFindings& findings,
                             DoctorResults& results);
void runProjectChecks(const DoctorTarget& target, const DoctorReads& reads,
                      DoctorFindings& findings, DoctorResults& results);
void runVmChecks(const DoctorTarget& target, const DoctorReads& reads, DoctorFindings& findings,
                 DoctorResults& results);
void runNetworkChecks(const DoctorTarget& target, const DoctorReads& reads,
                      const DoctorFindings& findings, DoctorResults& results);

}  // namespace torvane::native::doctor
