// Tunnels that other features ride on without holding them.
#include <utility>

#include "app/src/features/gcloud_provider/connections_notifier.h"

namespace torvane::app {

// An empty set removes the rider, so the map holds only riders with ports; a new set replaces the
// rider's old one.
void ConnectionsNotifier::setRiddenLocalPorts(const std::string& rider, std::set<int> localPorts) {
  if (localPorts.empty()) {
    riddenLocalPorts_.erase(rider);
  } else {
    riddenLocalPorts_[rider] = std::move(localPorts);
  }
}

// Matches by local port across all riders. A tunnel without a local port, or missing from the
// table, is never ridden.
bool ConnectionsNotifier::isRidden(const std::string& tunnelKey) const {
  const TunnelStatePtr entry = state().find(tunnelKey);
  if (!entry || !entry->localPort) return false;
  for (const auto& [rider, ports] : riddenLocalPorts_) {
    if (ports.contains(*entry->localPort)) return true;
  }
  return false;
}

}  // namespace torvane::app
