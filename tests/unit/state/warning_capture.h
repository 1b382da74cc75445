#pragma once

#include "tests/fixtures/log_capture/log_capture.h"

namespace torvane::state::testing {

// Records the warnings that unhandled failures produce (logged by the async library) while alive.
class WarningCapture : public torvane::testing::LogCapture {
 public:
  WarningCapture() : torvane::testing::LogCapture("torvane-async", G_LOG_LEVEL_WARNING) {}
};

}  // namespace torvane::state::testing
