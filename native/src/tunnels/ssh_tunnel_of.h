// The tunnel of this process that leads to port 22 of a given VM through a given local port.
#pragma once

#include <cstdint>
#include <string>

#include "native/src/tunnels/tunnel_owner.h"

namespace torvane::native::tunnels {

// Throws NativeErrorException when no tunnel of this process listens on `localPort`, or when
// the one that does leads elsewhere.
TunnelOwner sshTunnelOf(const std::string& projectId, const std::string& zone,
                        const std::string& instanceName, uint16_t localPort);

}  // namespace torvane::native::tunnels
