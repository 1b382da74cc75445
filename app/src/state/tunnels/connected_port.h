// Where an instance's tunnel listens now. What works through a tunnel reads it from here each
// time: a reconnected tunnel listens on a new port, and the old one may by then lead elsewhere.
#pragma once

#include <optional>

#include "app/src/state/instances/instance_ref.h"
#include "app/src/state/tunnels/tunnel_table.h"

namespace torvane::app::state {

// The local port of the instance's tunnel to `remotePort`, while that tunnel is connected.
std::optional<int> connectedLocalPort(const TunnelTable& table, const InstanceRef& vm,
                                      int remotePort);

}  // namespace torvane::app::state
