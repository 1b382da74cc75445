/*
 * Exposes the doctor's Markdown rendering as the generateDoctorReport operation, passing the
 * report through unchanged.
 */
#include "native/generated/handlers.h"
#include "native/src/doctor/doctor_markdown.h"

namespace torvane::native::ops {

std::string generateDoctorReport(const DoctorReport& report) {
  return doctor::doctorReportMarkdown(report);
}

}  // namespace torvane::native::ops
