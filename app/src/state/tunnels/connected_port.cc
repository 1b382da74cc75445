/*
 * Looks up an instance's tunnel by remote port and gives its local port only while connected; a
 * missing entry or any other status gives none.
 */
#include "app/src/state/tunnels/connected_port.h"

#include "app/src/state/tunnels/tunnel_key.h"

namespace torvane::app::state {

std::optional<int> connectedLocalPort(const TunnelTable& table, const InstanceRef& vm,
                                      int remotePort) {
  const TunnelStatePtr entry = table.find(makeTunnelKey(vm, remotePort));
  if (!entry || entry->status != TunnelStatus::connected) return std::nullopt;
  return entry->localPort;
}

}  // namespace torvane::app::state
