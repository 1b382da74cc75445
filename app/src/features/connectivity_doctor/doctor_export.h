// Where the connectivity doctor's Markdown report goes.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "app/src/services/date_time_fields.h"

namespace torvane::app::features::connectivity_doctor {

// "doctor_report_" + the safe form of the instance name + "_" + the local time to the second
// with "-" for ":" + ".md", e.g. "doctor_report_db_2024-05-01T14-03-09.md".
std::string doctorReportFileName(std::string_view instanceName,
                                 const services::DateTimeFields& localTime);

// The user's downloads folder, else the documents folder, else the application's own folder.
std::filesystem::path doctorReportFolder();

}  // namespace torvane::app::features::connectivity_doctor
