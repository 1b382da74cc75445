#pragma once

#include <glib.h>

#include <string>
#include <vector>

namespace torvane::state::testing {

// Records the warnings that unhandled failures produce while alive, instead of printing them.
class WarningCapture {
 public:
  WarningCapture();
  ~WarningCapture();
  WarningCapture(const WarningCapture&) = delete;
  WarningCapture& operator=(const WarningCapture&) = delete;

  const std::vector<std::string>& warnings() const { return warnings_; }

 private:
  static void record(const gchar* domain, GLogLevelFlags level, const gchar* message,
                     gpointer self);

  guint handlerId_;
  std::vector<std::string> warnings_;
};

}  // namespace torvane::state::testing
