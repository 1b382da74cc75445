// The VM's port-22 tunnel that a mount goes through.
#pragma once

#include <optional>
#include <string>

#include "app/src/state/instances/instance_ref.h"
#include "app/src/state/tunnels/tunnel_table.h"
#include "platform/async/future.h"
#include "platform/state/provider_container.h"

namespace torvane::app {

std::optional<int> connectedSshTunnelPort(const TunnelTable& table, const InstanceRef& vm);

// That port, or the port of a port-22 tunnel opened now; none when it could not be opened.
async::Future<std::optional<int>> findOrOpenSshTunnel(state::ProviderContainer& container,
                                                      InstanceRef vm);

}  // namespace torvane::app
