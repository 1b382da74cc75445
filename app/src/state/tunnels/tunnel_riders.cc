// Tunnels that other features ride on without holding them.
#include <utility>

#include "app/src/state/tunnels/connections_notifier.h"

namespace torvane::app::state {

void ConnectionsNotifier::setRiddenTunnels(const std::string& rider, RiddenTunnels tunnels) {
  if (tunnels.empty()) {
    riddenTunnels_.erase(rider);
  } else {
    riddenTunnels_[rider] = std::move(tunnels);
  }
}

bool ConnectionsNotifier::isRidden(const std::string& tunnelKey) const {
  const TunnelStatePtr entry = state().find(tunnelKey);
  if (!entry || !entry->localPort) return false;
  for (const auto& [rider, tunnels] : riddenTunnels_) {
    // The port as well: a mount left by an ended run names a tunnel that is gone.
    if (tunnels.contains({tunnelKey, *entry->localPort})) return true;
  }
  return false;
}

}  // namespace torvane::app::state
