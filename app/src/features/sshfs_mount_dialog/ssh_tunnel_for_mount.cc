/*
 * Finds the local port of a VM's connected port-22 tunnel, or has the connections notifier open
 * one. The lookup only reads the tunnel table. The finder tries that lookup on the container's
 * current table first and connects only when it finds nothing, so a live tunnel is reused instead
 * of opened twice.
 */
#include "app/src/features/sshfs_mount_dialog/ssh_tunnel_for_mount.h"

#include "app/src/state/tunnels/connected_port.h"
#include "app/src/state/tunnels/connections_notifier.h"

namespace torvane::app::features::sshfs_mount_dialog {

namespace {

constexpr int kSshPort = 22;

}  // namespace

std::optional<int> connectedSshTunnelPort(const state::TunnelTable& table,
                                          const state::InstanceRef& vm) {
  return state::connectedLocalPort(table, vm, kSshPort);
}

async::Future<std::optional<int>> findOrOpenSshTunnel(torvane::state::ProviderContainer& container,
                                                      state::InstanceRef vm) {
  if (std::optional<int> port =
          connectedSshTunnelPort(container.read(state::activeConnectionsProvider), vm)) {
    // A ready future lets callers co_await an existing tunnel exactly as they would a new
    // connection.
    return async::Future<std::optional<int>>::ready(port);
  }
  // `vm` is moved only here, after the lookup above has finished borrowing it.
  return container.notifier(state::activeConnectionsProvider).connect(std::move(vm), kSshPort);
}

}  // namespace torvane::app::features::sshfs_mount_dialog
