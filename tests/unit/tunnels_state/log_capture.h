// Collects the application's debug log lines while it lives.
#pragma once

#include "tests/fixtures/log_capture/log_capture.h"

namespace torvane::testing {

class DebugLogCapture : public LogCapture {
 public:
  DebugLogCapture() : LogCapture("torvane") {}
};

}  // namespace torvane::testing
