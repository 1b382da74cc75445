#include "app/src/features/resource_tree/tunnel_activity.h"

namespace torvane::app {

ConnectedTunnelNames::ConnectedTunnelNames(const TunnelTable& tunnels) {
  for (const auto& [key, state] : tunnels.entries()) {
    if (!state || state->status != TunnelStatus::connected) continue;
    for (std::size_t colon = key.find(':'); colon != std::string::npos;
         colon = key.find(':', colon + 1)) {
      names_.insert(key.substr(0, colon));
    }
  }
}

bool hasAnyActiveTunnel(const TunnelTable& tunnels, std::string_view instanceName) {
  return ConnectedTunnelNames(tunnels).contains(std::string(instanceName));
}

}  // namespace torvane::app
