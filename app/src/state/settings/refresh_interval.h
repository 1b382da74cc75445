// The auto-refresh periods the settings offer.
#pragma once

#include <cstdint>
#include <string>

namespace torvane::app::state {

enum class RefreshInterval {
  disabled,
  fast10s,
  default30s,
  medium60s,
  slow120s,
  verySlow300s,
  custom
};

// 0, 10, 30, 60, 120, 300, and -1 for custom.
std::int64_t seconds(RefreshInterval interval);
// The first value with these seconds, custom when none has them.
RefreshInterval refreshIntervalFromSeconds(std::int64_t seconds);
// "RefreshInterval." and the value's name.
std::string toString(RefreshInterval interval);

}  // namespace torvane::app::state
