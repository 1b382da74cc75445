// The doctor's checks by category. Each appends its results and records what it learnt.
#pragma once

#include <vector>

#include "native/src/doctor/doctor_check.h"

namespace torvane::native {

using DoctorResults = std::vector<DoctorCheckResult>;

void runLocalEnvironmentChecks(DoctorFindings& findings, DoctorResults& results);
void runAuthenticationChecks(DoctorFindings& findings, DoctorResults& results);
void runProjectChecks(const DoctorTarget& target, DoctorFindings& findings, DoctorResults& results);
void runVmChecks(const DoctorTarget& target, DoctorFindings& findings, DoctorResults& results);
void runNetworkChecks(const DoctorTarget& target, const DoctorFindings& findings,
                      DoctorResults& results);

}  // namespace torvane::native
