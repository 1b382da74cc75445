#pragma once

#include <glib.h>

#include <string>
#include <vector>

namespace torvane::app::testing {

// Records the application's log lines (domain "torvane-app") while alive instead of printing them.
class AppLogCapture {
 public:
  AppLogCapture();
  ~AppLogCapture();
  AppLogCapture(const AppLogCapture&) = delete;
  AppLogCapture& operator=(const AppLogCapture&) = delete;

  const std::vector<std::string>& lines() const { return lines_; }
  bool contains(const std::string& line) const;

 private:
  static void record(const gchar* domain, GLogLevelFlags level, const gchar* message,
                     gpointer self);

  guint handlerId_;
  std::vector<std::string> lines_;
};

}  // namespace torvane::app::testing
