/*
 * Installs a GLib log handler for the async library's domain for the lifetime of a WarningCapture,
 * keeping the text of each warning-level message and dropping every other level.
 */
#include "warning_capture.h"

namespace torvane::state::testing {

namespace {
// Unhandled failures are logged by the async library, under its domain.
constexpr const char* kDomain = "torvane-async";
}  // namespace

// The flags cover every level, so while installed all messages of the domain reach record instead
// of the default handler.
WarningCapture::WarningCapture()
    : handlerId_(g_log_set_handler(
          kDomain,
          static_cast<GLogLevelFlags>(G_LOG_LEVEL_MASK | G_LOG_FLAG_FATAL | G_LOG_FLAG_RECURSION),
          &WarningCapture::record, this)) {}

// Removing the handler here keeps record from running on a destroyed object.
WarningCapture::~WarningCapture() {
  g_log_remove_handler(kDomain, handlerId_);
}

void WarningCapture::record(const gchar*, GLogLevelFlags level, const gchar* message,
                            gpointer self) {
  if ((level & G_LOG_LEVEL_WARNING) != 0) {
    static_cast<WarningCapture*>(self)->warnings_.emplace_back(message);
  }
}

}  // namespace torvane::state::testing
