/*
 * Names and places exported serial logs: "serial_", the instance name made fit for a file name,
 * the local date and time, and ".txt", saved in the downloads folder or else the temporary one.
 */
#include "app/src/features/diagnostics_panel/serial_export.h"

#include <algorithm>

#include "app/src/features/common/exported_file.h"
#include "app/src/plugins/standard_directories/standard_directories.h"

namespace torvane::app::features::diagnostics_panel {

std::string serialExportFileName(std::string_view instanceName,
                                 const services::DateTimeFields& localTime) {
  std::string time = services::isoDateTime(localTime);
  // ':' is not allowed in file names on some systems, so each becomes '-'.
  std::replace(time.begin(), time.end(), ':', '-');
  return "serial_" + common::safeFileNamePart(instanceName) + "_" + time + ".txt";
}

std::filesystem::path serialExportFolder() {
  return plugins::downloadsDirectory().value_or(plugins::temporaryDirectory());
}

}  // namespace torvane::app::features::diagnostics_panel
