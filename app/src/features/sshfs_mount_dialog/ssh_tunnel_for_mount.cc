#include "app/src/features/sshfs_mount_dialog/ssh_tunnel_for_mount.h"

#include "app/src/state/tunnels/connections_notifier.h"
#include "app/src/state/tunnels/tunnel_key.h"

namespace torvane::app {

namespace {

constexpr int kSshPort = 22;

}  // namespace

std::optional<int> connectedSshTunnelPort(const TunnelTable& table, const std::string& projectId,
                                          const std::string& zone,
                                          const std::string& instanceName) {
  const TunnelStatePtr entry = table.find(makeTunnelKey(instanceName, kSshPort));
  if (!entry || entry->status != TunnelStatus::connected || entry->projectId != projectId ||
      entry->zone != zone) {
    return std::nullopt;
  }
  return entry->localPort;
}

async::Future<std::optional<int>> findOrOpenSshTunnel(state::ProviderContainer& container,
                                                      std::string projectId, std::string zone,
                                                      std::string instanceName) {
  if (std::optional<int> port = connectedSshTunnelPort(container.read(activeConnectionsProvider),
                                                       projectId, zone, instanceName)) {
    return async::Future<std::optional<int>>::ready(port);
  }
  return container.notifier(activeConnectionsProvider)
      .connect(std::move(projectId), std::move(zone), std::move(instanceName), kSshPort);
}

}  // namespace torvane::app
