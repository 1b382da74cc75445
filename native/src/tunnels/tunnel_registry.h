// The tunnels of this process, keyed by (project, zone, instance name, remote port): VMs of the
// same name in other projects or zones have tunnels of their own. Start and stop of one key never
// interleave; different keys proceed in parallel.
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

#include "native/src/tunnels/loopback_probe.h"
#include "native/src/tunnels/tunnel_owner.h"
#include "native/src/tunnels/tunnel_process.h"

namespace torvane::native::tunnels {

class TunnelRegistry {
 public:
  static TunnelRegistry& shared();

  struct Key {
    std::string projectId;
    std::string zone;
    std::string instanceName;
    uint16_t remotePort = 0;
    auto operator<=>(const Key&) const = default;
  };

  // Returns the local port of a working tunnel to remotePort of the VM. A working tunnel of the
  // key is kept; a dead one is stopped first. Throws TunnelFailureException.
  uint16_t start(const Key& key);
  // Stops the key's tunnel; nothing happens for a key without one.
  void stop(const Key& key);
  // The child runs and its local port still listens; nothing is sent through the tunnel.
  bool healthy(const Key& key);
  // Milliseconds from connecting through the tunnel until the server behind it answers; the first
  // is the start's own connection. Throws NativeErrorException, also for a server that does not
  // speak first.
  uint64_t latencyMs(const Key& key);
  // Removes every tunnel that no longer works; one text per removed tunnel.
  std::vector<std::string> removeDead();
  std::optional<TunnelOwner> ownerOfLocalPort(uint16_t localPort);
  // Ends every tunnel at once (shutdown and process exit).
  void stopAll();

 private:
  struct Tunnel {
    TunnelOwner owner;
    std::shared_ptr<TunnelProcess> process;
    // The server behind it sent nothing when a round trip was timed: it waits for its client.
    std::atomic<bool> silent{false};
    // It answered a timing once: a later wait that runs out is a slow moment, not a silent server.
    std::atomic<bool> spoke{false};
    // The timing of the connection that showed the tunnel accepts, until a measurement takes it.
    std::mutex firstTimingMutex;
    std::optional<FirstByteTiming> firstTiming;
  };

  TunnelRegistry() = default;
  std::shared_ptr<std::mutex> keyMutex(const Key& key);
  std::shared_ptr<Tunnel> find(const Key& key);
  void remove(const Key& key, const std::shared_ptr<Tunnel>& tunnel);
  std::shared_ptr<Tunnel> launch(const Key& key);
  // Why the tunnel no longer works, or none while it does.
  static std::optional<std::string> deathReason(const Tunnel& tunnel);

  std::mutex mutex_;
  std::map<Key, std::shared_ptr<std::mutex>> keyMutexes_;
  std::map<Key, std::shared_ptr<Tunnel>> tunnels_;
};

}  // namespace torvane::native::tunnels
