#pragma once

#include "tests/fixtures/log_capture/log_capture.h"

namespace torvane::app::services {

// Records the application's log lines (domain "torvane-app") while alive instead of printing them.
class AppLogCapture : public torvane::testing::LogCapture {
 public:
  AppLogCapture() : torvane::testing::LogCapture("torvane-app") {}
};

}  // namespace torvane::app::services
