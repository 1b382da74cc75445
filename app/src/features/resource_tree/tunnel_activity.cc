/*
 * Builds the set of instance keys behind connected tunnels in one pass over the table, skipping
 * empty states and keys that do not parse.
 */
#include "app/src/features/resource_tree/tunnel_activity.h"

#include "app/src/state/tunnels/tunnel_key.h"

namespace torvane::app::features::resource_tree {

ConnectedTunnelInstances::ConnectedTunnelInstances(const state::TunnelTable& tunnels) {
  for (const auto& [key, state] : tunnels.entries()) {
    if (!state || state->status != state::TunnelStatus::connected) continue;
    if (const auto parts = state::parseTunnelKey(key)) keys_.insert(parts->instance.key());
  }
}

}  // namespace torvane::app::features::resource_tree
