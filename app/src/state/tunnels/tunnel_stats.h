// Counts of the tunnel table by status, and its entries oldest first, for the badge and the
// manager.
#pragma once

#include <vector>

#include "app/src/state/tunnels/tunnel_table.h"

namespace torvane::app::state {

struct TunnelStats {
  int total = 0;
  int connected = 0;
  int errors = 0;
  int reconnecting = 0;
  // Sorted by connectedAt; an entry without it counts as 1 January 2000, 00:00 local time.
  std::vector<TunnelTable::Entry> entries;

  bool operator==(const TunnelStats&) const = default;
};

TunnelStats computeTunnelStats(const TunnelTable& table);

}  // namespace torvane::app::state
