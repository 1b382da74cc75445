// The tunnel table's holder: opens, watches, reconnects and closes the IAP tunnels of the native
// core, and carries the instance power operations and the remote-desktop launches.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "app/src/state/instances/instance_ref.h"
#include "app/src/state/tunnels/connections_dependencies.h"
#include "app/src/state/tunnels/tunnel_stats.h"
#include "app/src/state/tunnels/tunnel_table.h"
#include "platform/async/clock.h"
#include "platform/async/future.h"
#include "platform/state/notifier.h"
#include "platform/state/notifier_provider.h"
#include "platform/state/provider.h"
#include "torvane/schema/records_rdp_client.h"
#include "torvane/schema/records_vnc_client.h"

namespace torvane::app::state {

class ConnectionsNotifier : public torvane::state::Notifier<TunnelTable>,
                            public std::enable_shared_from_this<ConnectionsNotifier> {
 public:
  static constexpr std::chrono::seconds kHealthCheckPeriod{30};
  // The native core's dead tunnels are swept on every fifth health tick.
  static constexpr int kCleanupEveryTicks = 5;
  // A latency is measured again only this long after the last one: each measurement opens a
  // connection through the tunnel, which costs its CLI process far more than an idle while.
  static constexpr std::chrono::minutes kLatencyRefreshPeriod{5};
  static constexpr int kRdpPort = 3389;
  static constexpr int kVncPort = 5900;

  explicit ConnectionsNotifier(ConnectionsDependencies dependencies);

  // An empty table, a tick counter at 0 and a fresh 30 s health timer.
  TunnelTable build() override;

  // The local port, or none when the tunnel did not open (its entry then says why). Never fails.
  async::Future<std::optional<int>> connect(InstanceRef vm, int remotePort = kRdpPort);
  // Stops the native tunnel and removes the entry, whatever the native core answers.
  async::Future<void> disconnect(InstanceRef vm, int remotePort);
  async::Future<void> disconnectAllForInstance(InstanceRef vm);
  async::Future<void> disconnectAll();
  // Stops every tunnel of `table`, a copy taken before an action that ends them: the table may
  // have been rebuilt since (an account change empties it and stops no native tunnel).
  async::Future<void> disconnectEach(TunnelTable table);
  // One reconnection attempt now, for an entry whose project, zone and port are known.
  async::Future<void> retryConnection(std::string tunnelKey);
  // Only decides what the next failed health check does.
  void setAutoReconnect(const std::string& tunnelKey, bool enabled);

  // A feature that rides on tunnels it does not hold (SSHFS mounts over a VM's port-22 tunnel)
  // names them, by tunnel key and local port, replacing what it named before. The workspace leaves
  // a ridden tunnel open when the last tab that held it closes.
  using RiddenTunnels = std::set<std::pair<std::string, int>>;
  void setRiddenTunnels(const std::string& rider, RiddenTunnels tunnels);
  bool isRidden(const std::string& tunnelKey) const;

  // A file transfer running through a tunnel. A disconnect of that tunnel (a closed tab, the
  // Disconnect button, an account switch) first calls `cancel` and waits until the hold is
  // dropped, when the transfer has ended: a cancelled upload removes its part file on the server
  // through the tunnel. None, and `cancel` is not kept, while the tunnel is being closed: the
  // transfer must not start then.
  using TransferHold = std::shared_ptr<void>;
  TransferHold holdForTransfer(const std::string& tunnelKey, std::function<void()> cancel);

  // Power operations: the REST variant, the command-line one when it fails, then the instance
  // read again (so every view shows its new state) and a notification. A failure is announced
  // and raised again.
  async::Future<void> startInstanceWithMethod(InstanceRef vm);
  async::Future<void> stopInstanceWithMethod(InstanceRef vm);
  // Closes the instance's tunnels first.
  async::Future<void> suspendInstanceWithMethod(InstanceRef vm);
  async::Future<void> resumeInstanceWithMethod(InstanceRef vm);
  async::Future<void> resetInstanceWithMethod(InstanceRef vm);
  async::Future<void> refreshInstance(InstanceRef vm);

  // How a client launch over a tunnel ended: started, or the failure's printed form (the
  // tunnel entry's own error when the tunnel did not open).
  struct LaunchOutcome {
    bool started = false;
    std::string failure;
  };
  // Starts a client on the local port of a usable tunnel to the instance's `remotePort`, opening
  // one when there is none. Never fails. A client that does not start closes the tunnel the launch
  // opened for it; one it found open stays, its entry noting the failure.
  using ClientStart = std::function<async::Future<void>(uint16_t localPort)>;
  async::Future<LaunchOutcome> launchOverTunnel(InstanceRef vm, int remotePort, ClientStart start);
  // The preferred client over the instance's RDP or VNC tunnel; a fallback client is announced.
  async::Future<LaunchOutcome> launchRDP(InstanceRef vm,
                                         std::optional<RdpSettings> settings = std::nullopt);
  async::Future<LaunchOutcome> launchVNC(InstanceRef vm,
                                         std::optional<VncSettings> settings = std::nullopt);

  struct LifecycleOperation;

 private:
  // Every operation that awaits remembers the claim it saw; a result is written only while the
  // claim still stands, so a disconnect, a newer connect or a rebuild wins over late results.
  struct Claim {
    std::uint64_t generation = 0;
    std::uint64_t epoch = 0;
  };

  Claim claimKey(const std::string& key);
  // As claimKey, and the caller becomes the owner of the native tunnel it is about to start.
  Claim claimKeyToStart(const std::string& key);
  // A newer start of the same tunnel took the key over: the native core hands both the live
  // tunnel, so the older one's port is as good.
  bool supersededByStartOf(const std::string& key, const Claim& claim) const;
  Claim observeKey(const std::string& key) const;
  bool stillHolds(const std::string& key, const Claim& claim) const;
  bool isCurrent(std::uint64_t generation) const { return generation == generation_; }
  // A tunnel that started for a claim that no longer stands is stopped, unless a newer start
  // owns the key by now.
  void stopOrphanedTunnel(const std::string& key, const Claim& claim, InstanceRef vm,
                          int remotePort);

  void writeEntry(const std::string& key, TunnelState entry);
  std::chrono::system_clock::time_point now() const;
  void announce(
      const std::function<async::Future<void>(services::NotificationService&)>& send) const;

  async::Future<void> checkAllTunnels();
  async::Future<void> checkTunnel(std::string key, TunnelStatePtr entry,
                                  std::chrono::system_clock::time_point tickTime);
  void enterReconnectingState(const std::string& key, const TunnelState& entry);
  async::Future<void> attemptReconnection(std::string key, TunnelStatePtr entry);
  async::Future<void> cleanupDeadConnections();

  async::Future<void> runLifecycle(const LifecycleOperation& operation, InstanceRef vm);
  // A usable tunnel to the instance on `remotePort`, opened when there was none.
  struct LaunchTunnel {
    std::optional<int> localPort;
    bool opened = false;
  };
  async::Future<LaunchTunnel> tunnelForLaunch(InstanceRef vm, int remotePort);
  void recordLaunchFailure(const std::string& key, const Claim& claim, int remotePort,
                           const std::string& failure);
  // Awaits a client's start; the label of a client started in place of the preferred one is
  // announced under `title`.
  async::Future<void> announceFallback(async::Future<std::optional<std::string>> started,
                                       std::string title);

  ConnectionsDependencies dependencies_;
  async::Clock* clock_ = nullptr;
  async::Timer healthTimer_;
  std::uint64_t generation_ = 0;
  std::uint64_t lastEpoch_ = 0;
  int tickCount_ = 0;
  std::unordered_map<std::string, std::uint64_t> keyEpochs_;
  std::unordered_map<std::string, std::uint64_t> startOwners_;
  // Keys whose native stop is in flight, with that stop: a connect begun meanwhile starts after
  // it, and the health tick leaves the key alone.
  std::unordered_map<std::string, async::Future<void>> pendingStops_;
  std::unordered_map<std::string, int> disconnecting_;
  // Keys with a reconnection attempt in flight: never two at once for one tunnel.
  std::unordered_set<std::string> attempting_;
  std::map<std::string, RiddenTunnels> riddenTunnels_;

  // Cancels the tunnel's transfers; completes once their holds are all dropped.
  async::Future<void> transfersEnded(const std::string& tunnelKey);
  void dropTransferHold(const std::string& tunnelKey, std::uint64_t id);
  // Per tunnel key: the running transfers' cancels by hold, and who waits for them to end.
  struct TunnelTransfers {
    std::map<std::uint64_t, std::function<void()>> cancels;
    std::vector<async::Completer<void>> waiting;
  };
  std::map<std::string, TunnelTransfers> transfers_;
  std::uint64_t lastTransferHold_ = 0;
};

// The process's wiring: the notification service and the holders of the other features.
ConnectionsDependencies processConnectionsDependencies();

extern torvane::state::NotifierProvider<ConnectionsNotifier> activeConnectionsProvider;
extern torvane::state::Provider<TunnelStats> tunnelStatsProvider;

}  // namespace torvane::app::state
