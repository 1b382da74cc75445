// The connectivity doctor's report as Markdown.
#pragma once

#include <string>

#include "torvane/schema/records.h"

namespace torvane::native::doctor {

// The report as a Markdown document: title, VM, date, summary counts, then one section per
// category (in category order, empty ones left out) with each check's status, message, details,
// suggestion and command.
std::string doctorReportMarkdown(const DoctorReport& report);

}  // namespace torvane::native::doctor
