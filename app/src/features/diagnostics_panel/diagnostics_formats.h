// How the diagnostics pages show cloud time stamps, states and audit entries.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/ui/colour.h"

namespace torvane::app::features::diagnostics_panel {

// "2024-03-05 15:08" from the time stamp's own fields; a text that does not parse unchanged.
std::string formatDiagnosticsTime(std::string_view timestamp);
// "2024-03-05 15:08:09", the same way.
std::string formatAuditTime(std::string_view timestamp);

// Green for "RUNNING", grey for "STOPPED", orange for any other text, compared exactly.
ui::Argb instanceStatusColour(std::string_view status);

// Red for "ERROR", orange for "WARNING", blue for "INFO", grey for any other text.
ui::Argb auditSeverityColour(std::string_view severity);

// The themed icon for what an audit entry's method did, by the first of its words it holds.
std::string auditMethodIcon(const std::optional<std::string>& methodName);

}  // namespace torvane::app::features::diagnostics_panel
