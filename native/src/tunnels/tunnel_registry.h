// The tunnels of this process, keyed by (instance name, remote port). Start and stop of one key
// never interleave; different keys proceed in parallel.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "native/src/tunnels/tunnel_owner.h"
#include "native/src/tunnels/tunnel_process.h"

namespace torvane::native {

class TunnelRegistry {
 public:
  static TunnelRegistry& shared();

  // Returns the local port of a working tunnel to remotePort of the VM. A working tunnel of the
  // same key, project and zone is kept; any other one of the key is stopped first.
  // Throws TunnelFailureException.
  uint16_t start(const std::string& projectId, const std::string& zone,
                 const std::string& instanceName, uint16_t remotePort);
  // Stops the key's tunnel; nothing happens for a key without one.
  void stop(const std::string& instanceName, uint16_t remotePort);
  // The child runs and its local port accepts connections.
  bool healthy(const std::string& instanceName, uint16_t remotePort);
  // Milliseconds from connecting through the tunnel until the server behind it answers. Throws
  // NativeErrorException, also for a server that does not speak first.
  uint64_t latencyMs(const std::string& instanceName, uint16_t remotePort);
  // Removes every tunnel that no longer works; one text per removed tunnel.
  std::vector<std::string> removeDead();
  std::optional<TunnelOwner> ownerOfLocalPort(uint16_t localPort);
  // Ends every tunnel at once (shutdown and process exit).
  void stopAll();

 private:
  using Key = std::pair<std::string, uint16_t>;
  struct Tunnel {
    TunnelOwner owner;
    std::shared_ptr<TunnelProcess> process;
    // The server behind it sent nothing when a round trip was timed: it waits for its client.
    std::atomic<bool> silent{false};
  };

  TunnelRegistry() = default;
  std::shared_ptr<std::mutex> keyMutex(const Key& key);
  std::shared_ptr<Tunnel> find(const Key& key);
  void remove(const Key& key, const std::shared_ptr<Tunnel>& tunnel);
  std::shared_ptr<Tunnel> launch(const std::string& projectId, const std::string& zone,
                                 const std::string& instanceName, uint16_t remotePort);
  // Why the tunnel no longer works, or none while it does.
  static std::optional<std::string> deathReason(const Tunnel& tunnel);

  std::mutex mutex_;
  std::map<Key, std::shared_ptr<std::mutex>> keyMutexes_;
  std::map<Key, std::shared_ptr<Tunnel>> tunnels_;
};

}  // namespace torvane::native
