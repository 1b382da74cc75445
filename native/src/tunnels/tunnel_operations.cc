// The tunnel operations of the native core.
#include "native/generated/handlers.h"
#include "native/src/tunnels/tunnel_registry.h"

namespace torvane::native::ops {

uint16_t startConnection(const std::string& projectId, const std::string& zone,
                         const std::string& instanceName, uint16_t remotePort) {
  // Each operation builds the registry key from the same four fields, in the order project, zone,
  // instance, remote port, and forwards to the one shared TunnelRegistry.
  return tunnels::TunnelRegistry::shared().start({projectId, zone, instanceName, remotePort});
}

void stopConnection(const std::string& projectId, const std::string& zone,
                    const std::string& instanceName, uint16_t remotePort) {
  tunnels::TunnelRegistry::shared().stop({projectId, zone, instanceName, remotePort});
}

bool checkConnectionHealth(const std::string& projectId, const std::string& zone,
                           const std::string& instanceName, uint16_t remotePort) {
  // The health check and the latency measure use the same key, so they reach the tunnel started
  // with these four values.
  return tunnels::TunnelRegistry::shared().healthy({projectId, zone, instanceName, remotePort});
}

uint64_t measureConnectionLatency(const std::string& projectId, const std::string& zone,
                                  const std::string& instanceName, uint16_t remotePort) {
  return tunnels::TunnelRegistry::shared().latencyMs({projectId, zone, instanceName, remotePort});
}

wire::List<std::string> cleanupDeadConnections() {
  // Whatever removeDead returns is wrapped in a wire list unchanged.
  return wire::makeList(tunnels::TunnelRegistry::shared().removeDead());
}

}  // namespace torvane::native::ops
