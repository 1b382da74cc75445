/*
 * Collects the message of every log call in the "torvane" GLib domain, at any level in
 * G_LOG_LEVEL_MASK, from construction until destruction, when the handler is removed; contains
 * checks for an exactly equal line.
 */
#include "tests/unit/tunnels_state/log_capture.h"

#include <glib.h>

#include <algorithm>

namespace torvane::testing {

namespace {

void collect(const gchar*, GLogLevelFlags, const gchar* message, gpointer lines) {
  static_cast<std::vector<std::string>*>(lines)->emplace_back(message);
}

}  // namespace

LogCapture::LogCapture()
    : handler_(g_log_set_handler("torvane", static_cast<GLogLevelFlags>(G_LOG_LEVEL_MASK), collect,
                                 &lines_)) {}

LogCapture::~LogCapture() {
  g_log_remove_handler("torvane", handler_);
}

bool LogCapture::contains(const std::string& line) const {
  return std::find(lines_.begin(), lines_.end(), line) != lines_.end();
}

}  // namespace torvane::testing
