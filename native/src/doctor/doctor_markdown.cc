/*
 * Renders a doctor report as Markdown. It writes a header with the VM, date, optional account and
 * total duration, then a summary table of the four counts. After that comes one section per
 * category in the order of kDoctorCheckCategoryValues. Within a section the checks keep their
 * order in the report. Text from the report goes through markdownText, and a check's command goes
 * into a fenced sh block.
 */
#include "native/src/doctor/doctor_markdown.h"

#include <algorithm>
#include <sstream>

#include "native/src/text/file_text.h"

namespace torvane::native::doctor {
namespace {

const char* categoryHeading(DoctorCheckCategory category) {
  switch (category) {
    case DoctorCheckCategory::authentication:
      return "Authentication";
    case DoctorCheckCategory::projectPermissions:
      return "Project & Permissions";
    case DoctorCheckCategory::iapNetwork:
      return "IAP & Network";
    case DoctorCheckCategory::vmStatus:
      return "VM Status";
    case DoctorCheckCategory::localEnvironment:
      return "Local Environment";
  }
  // Reached only for a value outside the listed enumerators.
  return "Other";
}

const char* statusLabel(DoctorCheckStatus status) {
  switch (status) {
    case DoctorCheckStatus::pass:
      return "✅ PASS";
    case DoctorCheckStatus::warning:
      return "⚠️ WARNING";
    case DoctorCheckStatus::fail:
      return "❌ FAIL";
    case DoctorCheckStatus::skipped:
      return "⏭️ SKIPPED";
  }
  // Reached only for a value outside the listed enumerators.
  return "UNKNOWN";
}

// A fence longer than any run of backticks in the text, so that the text cannot close it.
std::string fenceFor(const std::string& text) {
  size_t longest = 0;
  size_t run = 0;
  for (const char c : text) {
    // run counts the current stretch of backticks and resets on any other character; longest keeps
    // the largest stretch seen.
    run = c == '`' ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  // The fence is at least three backticks and one more than the longest run. For example, a
  // command containing four backticks in a row gets a five-backtick fence.
  return std::string(std::max<size_t>(3, longest + 1), '`');
}

// Every value but the counts comes from outside (the cloud's names, statuses and error texts):
// each is escaped to stay text on its own line.
void writeCheck(std::ostringstream& out, const DoctorCheckResult& check) {
  out << "### " << statusLabel(check.status) << ": " << text::markdownText(check.name) << "\n\n";
  out << text::markdownText(check.message) << "\n\n";
  if (check.details) out << "**Details:** " << text::markdownText(*check.details) << "\n\n";
  if (check.suggestion)
    out << "**Suggestion:** " << text::markdownText(*check.suggestion) << "\n\n";
  if (check.command) {
    // The fence is computed from the text after fileLines, which is the same text that is printed,
    // so no run inside the block reaches the fence's length.
    const std::string command = text::fileLines(*check.command);
    const auto fence = fenceFor(command);
    out << "**Command:**\n\n" << fence << "sh\n" << command << "\n" << fence << "\n\n";
  }
  out << "*Duration: " << check.durationMs << " ms*\n\n";
}

}  // namespace

std::string doctorReportMarkdown(const DoctorReport& report) {
  std::ostringstream out;
  out << "# Connectivity Doctor Report\n\n";
  out << "- **VM:** " << text::markdownText(report.instanceName()) << " (project "
      << text::markdownText(report.projectId()) << ", zone " << text::markdownText(report.zone())
      << ")\n";
  out << "- **Date:** " << text::markdownText(report.timestamp) << "\n";
  if (report.account()) out << "- **Account:** " << text::markdownText(*report.account()) << "\n";
  out << "- **Total duration:** " << report.totalDurationMs << " ms\n\n";
  out << "## Summary\n\n";
  out << "| Passed | Warnings | Failed | Skipped |\n|---|---|---|---|\n";
  out << "| " << report.passed << " | " << report.warnings << " | " << report.failed << " | "
      << report.skipped << " |\n\n";
  // A report without a checks list prints the header and summary and no category sections.
  const auto& checks = report.checks ? *report.checks : std::vector<DoctorCheckResult>{};
  for (const auto category : kDoctorCheckCategoryValues) {
    // This pass only decides whether the category gets a heading; the loop below writes its
    // checks.
    const bool any = std::ranges::any_of(
        checks, [&](const DoctorCheckResult& check) { return check.category == category; });
    if (!any) continue;
    out << "## " << categoryHeading(category) << "\n\n";
    for (const auto& check : checks) {
      if (check.category == category) writeCheck(out, check);
    }
  }
  return out.str();
}

}  // namespace torvane::native::doctor
