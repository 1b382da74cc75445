#include "native/src/doctor/doctor_check.h"

#include <chrono>

namespace torvane::native {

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

DoctorCheckResult timedCheck(const std::function<DoctorCheckResult()>& check) {
  const auto started = std::chrono::steady_clock::now();
  auto result = check();
  const auto elapsed = std::chrono::steady_clock::now() - started;
  result.durationMs =
      static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
  return result;
}

}  // namespace torvane::native
