/*
 * Maps refresh intervals to seconds and names through one table indexed by the enum's value, and
 * maps seconds back by scanning that table.
 */
#include "app/src/state/settings/refresh_interval.h"

#include <array>

namespace torvane::app::state {

namespace {

struct IntervalInfo {
  RefreshInterval value;
  std::int64_t seconds;
  const char* name;
};

// Entries must stay in enum order, because infoOf indexes the table by the enum's integer value.
constexpr std::array<IntervalInfo, 7> kIntervals{{
    {RefreshInterval::disabled, 0, "disabled"},
    {RefreshInterval::fast10s, 10, "fast10s"},
    {RefreshInterval::default30s, 30, "default30s"},
    {RefreshInterval::medium60s, 60, "medium60s"},
    {RefreshInterval::slow120s, 120, "slow120s"},
    {RefreshInterval::verySlow300s, 300, "verySlow300s"},
    {RefreshInterval::custom, -1, "custom"},
}};

const IntervalInfo& infoOf(RefreshInterval interval) {
  // Picks the entry by position, which relies on the table's order.
  return kIntervals[static_cast<size_t>(interval)];
}

}  // namespace

std::int64_t seconds(RefreshInterval interval) {
  return infoOf(interval).seconds;
}

RefreshInterval refreshIntervalFromSeconds(std::int64_t seconds) {
  for (const IntervalInfo& info : kIntervals) {
    // Example: 120 gives slow120s, 0 gives disabled, and 45 matches nothing and gives custom; -1
    // also finds custom, through its own entry.
    if (info.seconds == seconds) return info.value;
  }
  return RefreshInterval::custom;
}

std::string toString(RefreshInterval interval) {
  return std::string("RefreshInterval.") + infoOf(interval).name;
}

}  // namespace torvane::app::state
