// Where the serial console's export goes.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "app/src/services/date_time_fields.h"

namespace torvane::app::features::diagnostics_panel {

// "serial_" + the safe form of the instance name + "_" + the local time with "-" for ":" +
// ".txt", e.g. "serial_web-1_2024-05-01T14-03-09.123.txt".
std::string serialExportFileName(std::string_view instanceName,
                                 const services::DateTimeFields& localTime);

// The user's downloads folder, else the temporary folder.
std::filesystem::path serialExportFolder();

}  // namespace torvane::app::features::diagnostics_panel
