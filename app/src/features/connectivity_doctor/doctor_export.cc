#include "app/src/features/connectivity_doctor/doctor_export.h"

#include <algorithm>

#include "app/src/features/common/exported_file.h"
#include "app/src/plugins/standard_directories/standard_directories.h"

namespace torvane::app {

std::string doctorReportFileName(std::string_view instanceName, const DateTimeFields& localTime) {
  std::string time = isoDateTime(localTime);
  time.erase(time.find('.'));
  std::replace(time.begin(), time.end(), ':', '-');
  return "doctor_report_" + safeFileNamePart(instanceName) + "_" + time + ".md";
}

std::filesystem::path doctorReportFolder() {
  if (std::optional<std::filesystem::path> downloads = downloadsDirectory()) return *downloads;
  return documentsDirectory().value_or(applicationSupportDirectory());
}

}  // namespace torvane::app
