/*
 * Installs a GLib log handler for the torvane-async domain for as long as a LogCapture object
 * lives, and keeps the warning messages it receives so tests can read them instead of seeing them
 * printed.
 */
#include "log_capture.h"

namespace torvane::async::testing {

LogCapture::LogCapture()
    : handlerId_(g_log_set_handler(
          "torvane-async",
          static_cast<GLogLevelFlags>(G_LOG_LEVEL_MASK | G_LOG_FLAG_FATAL | G_LOG_FLAG_RECURSION),
          &LogCapture::record, this)) {}

LogCapture::~LogCapture() {
  g_log_remove_handler("torvane-async", handlerId_);
}

void LogCapture::record(const gchar*, GLogLevelFlags level, const gchar* message, gpointer self) {
  // Only warning messages are stored; the rest of the domain's messages are dropped, not passed
  // on.
  if ((level & G_LOG_LEVEL_WARNING) != 0) {
    static_cast<LogCapture*>(self)->warnings_.emplace_back(message);
  }
}

}  // namespace torvane::async::testing
