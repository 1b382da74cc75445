// Which tunnel listens on a local port: the VM behind it, so that connections through the port
// can be checked against that VM (its pinned host key, its authorised user key).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace torvane::native::tunnels {

struct TunnelOwner {
  std::string projectId;
  std::string zone;
  std::string instanceName;
  uint16_t remotePort = 0;
  uint16_t localPort = 0;
  // The numeric loopback address on which the local port accepted connections.
  std::string loopbackAddress;
  // Differs for every tunnel started, also when a new one reuses a local port.
  uint64_t generation = 0;
};

// The tunnel of this process that listens on `localPort`, if any.
std::optional<TunnelOwner> tunnelOwnerOfLocalPort(uint16_t localPort);

}  // namespace torvane::native::tunnels
