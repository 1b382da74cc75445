#include "app/src/features/sshfs_mount_dialog/ssh_tunnel_for_mount.h"

#include "app/src/state/tunnels/connected_port.h"
#include "app/src/state/tunnels/connections_notifier.h"

namespace torvane::app {

namespace {

constexpr int kSshPort = 22;

}  // namespace

std::optional<int> connectedSshTunnelPort(const TunnelTable& table, const InstanceRef& vm) {
  return connectedLocalPort(table, vm, kSshPort);
}

async::Future<std::optional<int>> findOrOpenSshTunnel(state::ProviderContainer& container,
                                                      InstanceRef vm) {
  if (std::optional<int> port =
          connectedSshTunnelPort(container.read(activeConnectionsProvider), vm)) {
    return async::Future<std::optional<int>>::ready(port);
  }
  return container.notifier(activeConnectionsProvider).connect(std::move(vm), kSshPort);
}

}  // namespace torvane::app
