#include "app/src/features/resource_tree/tunnel_activity.h"

#include "app/src/state/tunnels/tunnel_key.h"

namespace torvane::app {

ConnectedTunnelInstances::ConnectedTunnelInstances(const TunnelTable& tunnels) {
  for (const auto& [key, state] : tunnels.entries()) {
    if (!state || state->status != TunnelStatus::connected) continue;
    if (const auto parts = parseTunnelKey(key)) keys_.insert(parts->instance.key());
  }
}

}  // namespace torvane::app
