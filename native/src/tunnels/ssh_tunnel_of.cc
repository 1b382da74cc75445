/*
 * Looks up the tunnel this process runs on a local port and accepts it only if it leads to port 22
 * of the named instance, throwing a message that says which step failed.
 */
#include "native/src/tunnels/ssh_tunnel_of.h"

#include "native/src/core/native_errors.h"

namespace torvane::native::tunnels {

TunnelOwner sshTunnelOf(const std::string& projectId, const std::string& zone,
                        const std::string& instanceName, uint16_t localPort) {
  const auto tunnel = tunnelOwnerOfLocalPort(localPort);
  if (!tunnel) {
    throw core::NativeErrorException("No tunnel of this application listens on local port " +
                                     std::to_string(localPort) +
                                     "; open the tunnel to port 22 first");
  }
  // Project and zone are compared too, though the message names only the instance and port.
  if (tunnel->projectId != projectId || tunnel->zone != zone ||
      tunnel->instanceName != instanceName || tunnel->remotePort != 22) {
    throw core::NativeErrorException(
        "Local port " + std::to_string(localPort) + " is the tunnel to " + tunnel->instanceName +
        ":" + std::to_string(tunnel->remotePort) + ", not to port 22 of " + instanceName);
  }
  return *tunnel;
}

}  // namespace torvane::native::tunnels
