/*
 * Builds and times the doctor's check results. It makes a plain result from id, name, category,
 * verdict and message, and the warning result for a read that ran out of time. It sets durationMs
 * in one of two ways: from the read's measured time, or by timing the check itself.
 */
#include "native/src/doctor/doctor_check.h"

#include <chrono>

namespace torvane::native::doctor {

DoctorCheckResult checkResult(std::string id, std::string name, DoctorCheckCategory category,
                              DoctorCheckStatus status, std::string message) {
  DoctorCheckResult result;
  result.id = std::move(id);
  result.name = std::move(name);
  result.category = category;
  result.status = status;
  result.message = std::move(message);
  return result;
}

namespace {

// "10 s", or "300 ms" for a bound under a second.
std::string boundText(std::chrono::milliseconds bound) {
  // An exact multiple of a second prints in seconds: 10000 ms gives "10 s", 1500 ms gives "1500
  // ms", and 0 gives "0 s".
  if (bound.count() % 1000 == 0) return std::to_string(bound.count() / 1000) + " s";
  return std::to_string(bound.count()) + " ms";
}

}  // namespace

DoctorCheckResult unansweredCheck(const DoctorRead& read, std::string id, std::string name,
                                  DoctorCheckCategory category) {
  const std::string bound = boundText(read.bound);
  auto result =
      checkResult(std::move(id), std::move(name), category, DoctorCheckStatus::warning,
                  "Could not be checked: the Google Cloud CLI gave no answer within " + bound);
  // The details repeat the command line the read ran, so the user can paste it.
  result.details = read.commandLine + " was stopped after " + bound + " without an answer.";
  result.suggestion =
      "Run the doctor again; if the check keeps waiting, run the command yourself to see what it "
      "waits for";
  result.command = read.commandLine;
  return result;
}

DoctorCheckResult timedByRead(DoctorCheckResult result, const DoctorRead& read) {
  // A skipped check keeps its durationMs unchanged, since no read ran for it.
  if (result.status != DoctorCheckStatus::skipped) {
    result.durationMs = static_cast<uint64_t>(read.took.count());
  }
  return result;
}

DoctorCheckResult timedCheck(const std::function<DoctorCheckResult()>& check) {
  const auto started = std::chrono::steady_clock::now();
  auto result = check();
  const auto elapsed = std::chrono::steady_clock::now() - started;
  // The steady clock is used so that a wall-clock change during the check cannot skew the measured
  // duration.
  result.durationMs =
      static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
  return result;
}

}  // namespace torvane::native::doctor
