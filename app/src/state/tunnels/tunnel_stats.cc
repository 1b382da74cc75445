/*
 * Counts a tunnel table's entries by status and returns a copy of its entries, ordered by
 * connection time.
 */
#include "app/src/state/tunnels/tunnel_stats.h"

#include <algorithm>
#include <ctime>

namespace torvane::app::state {
namespace {

// Midnight, 1 January 2000, local time: tm_year counts from 1900, and tm_isdst -1 lets mktime
// decide whether daylight saving applies.
TimePoint localMillenniumStart() {
  std::tm start{};
  start.tm_year = 100;
  start.tm_mday = 1;
  start.tm_isdst = -1;
  return std::chrono::system_clock::from_time_t(std::mktime(&start));
}

}  // namespace

TunnelStats computeTunnelStats(const TunnelTable& table) {
  TunnelStats stats;
  stats.entries = table.entries();
  for (const auto& [key, state] : stats.entries) {
    ++stats.total;
    if (state->status == TunnelStatus::connected) ++stats.connected;
    if (state->status == TunnelStatus::error) ++stats.errors;
    if (state->status == TunnelStatus::reconnecting) ++stats.reconnecting;
  }
  const TimePoint unknown = localMillenniumStart();
  // A stable sort, so entries with equal times keep the table's insertion order; this includes all
  // entries without connectedAt.
  std::stable_sort(stats.entries.begin(), stats.entries.end(), [&](const auto& a, const auto& b) {
    return a.second->connectedAt.value_or(unknown) < b.second->connectedAt.value_or(unknown);
  });
  return stats;
}

}  // namespace torvane::app::state
