// One check of the connectivity doctor and what the checks learn for the ones after them.
#pragma once

#include <chrono>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "native/src/doctor/doctor_reads.h"
#include "torvane/schema/records.h"

namespace torvane::native::doctor {

struct DoctorTarget {
  std::string projectId;
  std::string zone;
  std::string instanceName;
};

// Filled in as the checks run; a check that needs a finding that is missing is skipped.
struct DoctorFindings {
  std::optional<std::string> cliVersion;
  std::optional<std::string> account;
  bool credentialsValid = false;
  bool projectReachable = false;
  std::optional<nlohmann::json> instance;
};

// How long a check waits for the CLI's answer before it says that it could not be checked.
inline constexpr std::chrono::milliseconds kDoctorCheckBound = std::chrono::seconds(10);

// The bound of the check with this id.
using DoctorCheckBounds = std::function<std::chrono::milliseconds(const std::string& checkId)>;

// A check result with the verdict and message; the rest is filled by the check.
DoctorCheckResult checkResult(std::string id, std::string name, DoctorCheckCategory category,
                              DoctorCheckStatus status, std::string message);

// The verdict of a check whose read got no answer within its bound: it could not be checked, and
// the command it waited for is offered to run by hand.
DoctorCheckResult unansweredCheck(const DoctorRead& read, std::string id, std::string name,
                                  DoctorCheckCategory category);

// `result` with the time its read took; a skipped check used no read and took none.
DoctorCheckResult timedByRead(DoctorCheckResult result, const DoctorRead& read);

// Runs `check` and sets the result's durationMs to the time it took (a monotonic clock).
DoctorCheckResult timedCheck(const std::function<DoctorCheckResult()>& check);

// Fix identifiers the doctor offers and executeDoctorFix carries out; no other is run.
inline constexpr const char* kFixStartVm = "start_vm";
inline constexpr const char* kFixReAuthenticate = "re_authenticate";
inline constexpr const char* kFixEnableIapApi = "enable_iap_api";
inline constexpr const char* kFixCreateIapFirewallRule = "create_iap_firewall_rule";

}  // namespace torvane::native::doctor
