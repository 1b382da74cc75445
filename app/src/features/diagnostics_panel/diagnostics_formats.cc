/*
 * Turns cloud time stamps, instance states, audit severities and audit method names into the text,
 * colours and icons the diagnostics pages show. Time stamps are rebuilt from their parsed fields,
 * and any text that does not parse is shown as given.
 */
#include "app/src/features/diagnostics_panel/diagnostics_formats.h"

#include <array>
#include <utility>

#include "app/src/services/date_time_fields.h"

namespace torvane::app::features::diagnostics_panel {
namespace {

// The year is printed as it is and every other field is padded to two digits, giving
// year-month-day hours:minutes.
std::string dateAndMinutes(const services::DateTimeFields& t) {
  return std::to_string(t.year) + "-" + services::twoDigits(t.month) + "-" +
         services::twoDigits(t.day) + " " + services::twoDigits(t.hour) + ":" +
         services::twoDigits(t.minute);
}

}  // namespace

std::string formatDiagnosticsTime(std::string_view timestamp) {
  const std::optional<services::DateTimeFields> fields = services::parseIsoDateTime(timestamp);
  return fields ? dateAndMinutes(*fields) : std::string(timestamp);
}

std::string formatAuditTime(std::string_view timestamp) {
  const std::optional<services::DateTimeFields> fields = services::parseIsoDateTime(timestamp);
  // Adds seconds to the same form; an unparsed stamp is again returned untouched.
  return fields ? dateAndMinutes(*fields) + ":" + services::twoDigits(fields->second)
                : std::string(timestamp);
}

ui::Argb instanceStatusColour(std::string_view status) {
  if (status == "RUNNING") return ui::palette::green;
  if (status == "STOPPED") return ui::palette::grey;
  return ui::palette::orange;
}

ui::Argb auditSeverityColour(std::string_view severity) {
  if (severity == "ERROR") return ui::palette::red;
  if (severity == "WARNING") return ui::palette::orange;
  if (severity == "INFO") return ui::palette::blue;
  return ui::palette::grey;
}

std::string auditMethodIcon(const std::optional<std::string>& methodName) {
  // An entry without a method name gets a question icon.
  if (!methodName) return "dialog-question-symbolic";
  // Tested in this order, on substrings, case-sensitively.
  static const std::array<std::pair<std::string_view, const char*>, 10> kIcons{{
      {"start", "media-playback-start-symbolic"},
      {"stop", "media-playback-stop-symbolic"},
      {"reset", "view-refresh-symbolic"},
      {"delete", "user-trash-symbolic"},
      {"create", "list-add-symbolic"},
      {"insert", "list-add-symbolic"},
      {"update", "document-edit-symbolic"},
      {"patch", "document-edit-symbolic"},
      {"get", "view-reveal-symbolic"},
      {"list", "view-reveal-symbolic"},
  }};
  // The first word found wins, so a name holding both "create" and "update" gets the add icon.
  for (const auto& [word, icon] : kIcons) {
    if (methodName->find(word) != std::string::npos) return icon;
  }
  // Reached only when no listed word matched, e.g. for "compute.instances.setMetadata"; any other
  // name gets a terminal icon.
  if (methodName->find("setMetadata") != std::string::npos) return "emblem-system-symbolic";
  return "utilities-terminal-symbolic";
}

}  // namespace torvane::app::features::diagnostics_panel
