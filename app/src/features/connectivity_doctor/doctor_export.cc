/*
 * Names and places the exported doctor report. The name joins a fixed prefix, the file-safe
 * instance name and the local time, and the folder is downloads, else documents, else application
 * support.
 */
#include "app/src/features/connectivity_doctor/doctor_export.h"

#include <algorithm>

#include "app/src/features/common/exported_file.h"
#include "app/src/plugins/standard_directories/standard_directories.h"

namespace torvane::app::features::connectivity_doctor {

std::string doctorReportFileName(std::string_view instanceName,
                                 const services::DateTimeFields& localTime) {
  std::string time = services::isoDateTime(localTime);
  // Cuts the time at its first '.', then replaces colons, which some file systems forbid in names.
  time.erase(time.find('.'));
  std::replace(time.begin(), time.end(), ':', '-');
  return "doctor_report_" + common::safeFileNamePart(instanceName) + "_" + time + ".md";
}

std::filesystem::path doctorReportFolder() {
  if (std::optional<std::filesystem::path> downloads = plugins::downloadsDirectory())
    return *downloads;
  return plugins::documentsDirectory().value_or(plugins::applicationSupportDirectory());
}

}  // namespace torvane::app::features::connectivity_doctor
