/*
 * Keeps each message logged under the GLib domain "torvane-app" in a list while the object lives:
 * construction installs one handler for every level, and destruction removes it by its id.
 */
#include "tests/unit/services/app_log_capture.h"

#include <algorithm>

namespace torvane::app::testing {

AppLogCapture::AppLogCapture()
    : handlerId_(g_log_set_handler(
          "torvane-app",
          static_cast<GLogLevelFlags>(G_LOG_LEVEL_MASK | G_LOG_FLAG_FATAL | G_LOG_FLAG_RECURSION),
          record, this)) {}

AppLogCapture::~AppLogCapture() {
  g_log_remove_handler("torvane-app", handlerId_);
}

bool AppLogCapture::contains(const std::string& line) const {
  return std::find(lines_.begin(), lines_.end(), line) != lines_.end();
}

void AppLogCapture::record(const gchar*, GLogLevelFlags, const gchar* message, gpointer self) {
  // self is the this given at registration; messages are appended in arrival order and duplicates
  // are kept.
  static_cast<AppLogCapture*>(self)->lines_.emplace_back(message);
}

}  // namespace torvane::app::testing
