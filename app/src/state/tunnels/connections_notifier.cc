/*
 * Holds the tunnel table, a map from tunnel key to TunnelState, and orders the asynchronous work
 * on it with claims: a generation raised on every build and dispose, and per-key epochs drawn from
 * one rising counter. connect claims the key as owner of the native start, writes a connecting
 * entry, waits for any stop of that key still in flight, starts the native tunnel and writes
 * connected or error only while its claim holds. disconnect waits for the key's transfers, stops
 * the native tunnel and removes the entry unless a newer connect owns the key.
 */
#include "app/src/state/tunnels/connections_notifier.h"

#include <exception>
#include <utility>
#include <vector>

#include "app/src/bridge/api/api.h"
#include "app/src/state/tunnels/tunnel_key.h"
#include "app/src/state/tunnels/wire_port.h"
#include "platform/async/failure.h"
#include "platform/async/unhandled_error.h"
#include "platform/sys/debug_log.h"

namespace torvane::app::state {

namespace {

// Failures of the native stop are logged and swallowed, so the returned future completes normally;
// disconnect relies on this to remove the entry whatever the native core answers.
async::Future<void> stopQuietly(InstanceRef vm, int remotePort) {
  try {
    co_await bridge::stopConnection(vm.projectId, vm.zone, vm.name, toWirePort(remotePort));
  } catch (...) {
    sys::debugLog("Error stopping tunnel " + makeTunnelKey(vm, remotePort) + ": " +
                  async::printedForm(std::current_exception()));
  }
}

async::Future<void> stopAfter(async::Future<void> before, InstanceRef vm, int remotePort) {
  co_await before;
  co_await stopQuietly(std::move(vm), remotePort);
}

}  // namespace

ConnectionsNotifier::ConnectionsNotifier(ConnectionsDependencies dependencies)
    : dependencies_(std::move(dependencies)) {}

TunnelTable ConnectionsNotifier::build() {
  // Raising the generation makes every claim taken against the previous table stop holding, so
  // late results of old operations are never written into this one.
  ++generation_;
  // Restarting the count means the first dead-tunnel sweep comes on the fifth tick after this
  // build.
  tickCount_ = 0;
  // Epochs are forgotten but lastEpoch_ keeps rising, so epochs handed out later stay larger than
  // any given before.
  keyEpochs_.clear();
  torvane::state::Ref& currentRef = ref();
  clock_ = &currentRef.clock();
  std::weak_ptr<ConnectionsNotifier> weak = weak_from_this();
  // The callback holds only a weak pointer, so the timer does not keep the notifier alive; each
  // firing spawns a detached checkAllTunnels.
  healthTimer_ = clock_->startTimer(
      kHealthCheckPeriod,
      [weak] {
        if (auto self = weak.lock()) async::spawn(self->checkAllTunnels(), "tunnel health check");
      },
      true);
  currentRef.onDispose([weak] {
    if (auto self = weak.lock()) {
      self->healthTimer_.reset();
      // Work still in flight belongs to a table that is gone.
      ++self->generation_;
    }
  });
  return TunnelTable{};
}

// Each call takes a fresh epoch, larger than any before, and makes it the key's latest, so every
// earlier claim on the key stops holding. Example: a connect claims epoch 7, a disconnect then
// claims 8; the connect's stillHolds finds 8, not 7, and drops its result.
ConnectionsNotifier::Claim ConnectionsNotifier::claimKey(const std::string& key) {
  const std::uint64_t epoch = ++lastEpoch_;
  keyEpochs_[key] = epoch;
  return Claim{generation_, epoch};
}

ConnectionsNotifier::Claim ConnectionsNotifier::claimKeyToStart(const std::string& key) {
  const Claim claim = claimKey(key);
  startOwners_[key] = claim.epoch;
  return claim;
}

// True only when the key's latest claim is also its start owner and is newer than `claim`.
// Example: connect A claims 5, connect B claims 6 as start owner; A then finds owner 6 equal to
// latest 6, and 6 > 5, so it keeps its port.
bool ConnectionsNotifier::supersededByStartOf(const std::string& key, const Claim& claim) const {
  if (!isCurrent(claim.generation) || state().find(key) == nullptr) return false;
  const auto owner = startOwners_.find(key);
  const auto latest = keyEpochs_.find(key);
  return owner != startOwners_.end() && latest != keyEpochs_.end() &&
         owner->second == latest->second && owner->second > claim.epoch;
}

// Reads the key's latest epoch without taking a new one, so observing never disturbs other
// operations; a key not claimed since the last build reads as 0.
ConnectionsNotifier::Claim ConnectionsNotifier::observeKey(const std::string& key) const {
  const auto found = keyEpochs_.find(key);
  return Claim{generation_, found == keyEpochs_.end() ? 0 : found->second};
}

bool ConnectionsNotifier::stillHolds(const std::string& key, const Claim& claim) const {
  if (!isCurrent(claim.generation)) return false;
  const auto found = keyEpochs_.find(key);
  const std::uint64_t epoch = found == keyEpochs_.end() ? 0 : found->second;
  return epoch == claim.epoch && state().find(key) != nullptr;
}

// Only the claim that owns the start may stop the tunnel, and erasing the owner means the stop is
// spawned at most once for it.
void ConnectionsNotifier::stopOrphanedTunnel(const std::string& key, const Claim& claim,
                                             InstanceRef vm, int remotePort) {
  const auto owner = startOwners_.find(key);
  if (owner == startOwners_.end() || owner->second != claim.epoch) return;
  startOwners_.erase(owner);
  async::spawn(stopQuietly(std::move(vm), remotePort), "stopping an orphaned tunnel");
}

void ConnectionsNotifier::writeEntry(const std::string& key, TunnelState entry) {
  setState(state().with(key, std::move(entry)));
}

std::chrono::system_clock::time_point ConnectionsNotifier::now() const {
  return clock_->now();
}

// `send` runs here; a throw before it returns a future is logged instead of propagating, so
// announcing cannot break the caller.
void ConnectionsNotifier::announce(
    const std::function<async::Future<void>(services::NotificationService&)>& send) const {
  try {
    async::spawn(send(dependencies_.notifications()), "tunnel notification");
  } catch (...) {
    async::logUnhandledError("tunnel notification", std::current_exception());
  }
}

async::Future<std::optional<int>> ConnectionsNotifier::connect(InstanceRef vm, int remotePort) {
  const auto self = shared_from_this();
  const std::string key = makeTunnelKey(vm, remotePort);
  // The key is claimed before the connecting entry is written, so any older connect or check still
  // in flight finds itself superseded.
  const Claim claim = claimKeyToStart(key);
  TunnelState connecting;
  connecting.status = TunnelStatus::connecting;
  writeEntry(key, connecting);

  std::optional<int> localPort;
  std::optional<std::string> errorMessage;
  std::optional<std::string> errorCode;
  try {
    // A stop sent before this connect must not end the tunnel it opens.
    if (const auto stopping = pendingStops_.find(key); stopping != pendingStops_.end()) {
      // Copied out of the map, because the disconnect that stored it erases or replaces that map
      // entry while this waits.
      const async::Future<void> stop = stopping->second;
      co_await stop;
      if (!stillHolds(key, claim)) co_return std::nullopt;
    }
    localPort =
        co_await bridge::startConnection(vm.projectId, vm.zone, vm.name, toWirePort(remotePort));
  } catch (const bridge::TunnelFailureError& e) {
    errorMessage = e.failure().message.value_or(e.failure().kind);
    errorCode = e.failure().kind;
  } catch (...) {
    errorMessage = async::printedForm(std::current_exception());
  }

  // With the claim lost, the port is still returned when a newer start of the same tunnel holds
  // the key; otherwise a tunnel this call opened is stopped.
  if (!stillHolds(key, claim)) {
    if (localPort && supersededByStartOf(key, claim)) co_return localPort;
    if (localPort) stopOrphanedTunnel(key, claim, vm, remotePort);
    co_return std::nullopt;
  }
  // The step from the connecting entry keeps a switch made while the tunnel was opening.
  TunnelState opened =
      state().find(key)->steppedTo(localPort ? TunnelStatus::connected : TunnelStatus::error);
  opened.remotePort = remotePort;
  opened.projectId = vm.projectId;
  opened.zone = vm.zone;
  if (localPort) {
    const auto openedAt = now();
    opened.localPort = localPort;
    opened.connectedAt = openedAt;
    opened.lastHealthCheck = openedAt;
  } else {
    opened.errorMessage = std::move(errorMessage);
    opened.errorCode = std::move(errorCode);
  }
  writeEntry(key, std::move(opened));
  co_return localPort;
}

async::Future<void> ConnectionsNotifier::disconnect(InstanceRef vm, int remotePort) {
  const auto self = shared_from_this();
  const std::string key = makeTunnelKey(vm, remotePort);
  const Claim claim = claimKey(key);
  // Its transfers end first, through it.
  const async::Future<void> stopping = stopAfter(transfersEnded(key), vm, remotePort);
  pendingStops_.insert_or_assign(key, stopping);
  // Counts overlapping disconnects of one key; only the last to finish erases the key from both
  // maps. Example: two disconnects raise it to 2; the first to finish leaves 1, and the stop stays
  // visible to connect and the health tick.
  ++disconnecting_[key];
  co_await stopping;
  if (--disconnecting_[key] == 0) {
    disconnecting_.erase(key);
    pendingStops_.erase(key);
  }
  if (!isCurrent(claim.generation)) co_return;
  // A connect begun meanwhile started its tunnel after this stop: the key is its own now.
  if (const auto owner = startOwners_.find(key);
      owner != startOwners_.end() && owner->second > claim.epoch) {
    co_return;
  }
  // A fresh claim before removal drops results of claims taken while the stop was running.
  claimKey(key);
  setState(state().without(key));
}

async::Future<void> ConnectionsNotifier::disconnectAllForInstance(InstanceRef vm) {
  const auto self = shared_from_this();
  // Iterates a copy, since each disconnect changes the table; tunnels are closed one after
  // another, and keys that do not parse are skipped.
  const TunnelTable snapshot = state();
  for (const auto& [key, entry] : snapshot.entries()) {
    if (!isTunnelKeyOf(key, vm)) continue;
    if (const auto parts = parseTunnelKey(key)) co_await disconnect(parts->instance, parts->port);
  }
}

async::Future<void> ConnectionsNotifier::disconnectAll() {
  return disconnectEach(state());
}

async::Future<void> ConnectionsNotifier::disconnectEach(TunnelTable table) {
  const auto self = shared_from_this();
  for (const auto& [key, entry] : table.entries()) {
    if (const auto parts = parseTunnelKey(key)) co_await disconnect(parts->instance, parts->port);
  }
}

async::Future<void> ConnectionsNotifier::retryConnection(std::string tunnelKey) {
  const auto self = shared_from_this();
  const TunnelStatePtr entry = state().find(tunnelKey);
  if (!entry || !entry->projectId || !entry->zone || !entry->remotePort) co_return;
  if (!parseTunnelKey(tunnelKey)) co_return;
  // An attempt already in flight is the retry.
  if (attempting_.count(tunnelKey) > 0) co_return;
  const auto retryAt = now();
  TunnelState retrying = entry->steppedTo(TunnelStatus::reconnecting);
  retrying.errorMessage = "Retrying connection...";
  retrying.lastHealthCheck = retryAt;
  retrying.nextRetryAt = retryAt;
  // The claim makes results of a health check in flight on this key stop holding;
  // attemptReconnection then claims again as start owner.
  claimKey(tunnelKey);
  writeEntry(tunnelKey, std::move(retrying));
  co_await attemptReconnection(tunnelKey, state().find(tunnelKey));
}

void ConnectionsNotifier::setAutoReconnect(const std::string& tunnelKey, bool enabled) {
  const TunnelStatePtr entry = state().find(tunnelKey);
  if (!entry) return;
  TunnelState changed = *entry;
  changed.autoReconnect = enabled;
  writeEntry(tunnelKey, std::move(changed));
}

torvane::state::NotifierProvider<ConnectionsNotifier> activeConnectionsProvider(
    "activeConnectionsProvider",
    [] { return std::make_shared<ConnectionsNotifier>(processConnectionsDependencies()); });

torvane::state::Provider<TunnelStats> tunnelStatsProvider("tunnelStatsProvider",
                                                          [](torvane::state::Ref& ref) {
                                                            return computeTunnelStats(ref.watch(
                                                                activeConnectionsProvider));
                                                          });

}  // namespace torvane::app::state
