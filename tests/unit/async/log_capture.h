#pragma once

#include <glib.h>

#include <string>
#include <vector>

namespace torvane::async::testing {

// Records the warnings of the async library while alive instead of printing them.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<std::string>& warnings() const { return warnings_; }

 private:
  static void record(const gchar* domain, GLogLevelFlags level, const gchar* message,
                     gpointer self);

  guint handlerId_;
  std::vector<std::string> warnings_;
};

}  // namespace torvane::async::testing
