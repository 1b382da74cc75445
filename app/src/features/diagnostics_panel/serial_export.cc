#include "app/src/features/diagnostics_panel/serial_export.h"

#include <algorithm>

#include "app/src/features/common/exported_file.h"
#include "app/src/plugins/standard_directories/standard_directories.h"

namespace torvane::app {

std::string serialExportFileName(std::string_view instanceName, const DateTimeFields& localTime) {
  std::string time = isoDateTime(localTime);
  std::replace(time.begin(), time.end(), ':', '-');
  return "serial_" + safeFileNamePart(instanceName) + "_" + time + ".txt";
}

std::filesystem::path serialExportFolder() {
  return downloadsDirectory().value_or(temporaryDirectory());
}

}  // namespace torvane::app
