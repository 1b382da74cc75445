#pragma once

#include "tests/fixtures/log_capture/log_capture.h"

namespace torvane::async::testing {

// Records the warnings of the async library while alive instead of printing them.
class LogCapture : public torvane::testing::LogCapture {
 public:
  LogCapture() : torvane::testing::LogCapture("torvane-async", G_LOG_LEVEL_WARNING) {}
};

}  // namespace torvane::async::testing
