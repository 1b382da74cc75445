/*
 * Writes each line to GLib's debug log, bounded by its length since a string_view has no
 * terminator.
 */
#include "platform/sys/debug_log.h"

#include <glib.h>

namespace torvane::sys {

void debugLog(std::string_view line) {
  g_log("torvane", G_LOG_LEVEL_DEBUG, "%.*s", static_cast<int>(line.size()), line.data());
}

}  // namespace torvane::sys
