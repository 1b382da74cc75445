// The VM's port-22 tunnel that a mount goes through.
#pragma once

#include <optional>
#include <string>

#include "app/src/state/instances/instance_ref.h"
#include "app/src/state/tunnels/tunnel_table.h"
#include "platform/async/future.h"
#include "platform/state/provider_container.h"

namespace torvane::app::features::sshfs_mount_dialog {

std::optional<int> connectedSshTunnelPort(const state::TunnelTable& table,
                                          const state::InstanceRef& vm);

// That port, or the port of a port-22 tunnel opened now; none when it could not be opened.
async::Future<std::optional<int>> findOrOpenSshTunnel(torvane::state::ProviderContainer& container,
                                                      state::InstanceRef vm);

}  // namespace torvane::app::features::sshfs_mount_dialog
