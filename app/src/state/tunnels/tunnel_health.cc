// The health tick of the tunnel table and the reconnection of broken tunnels.
#include <exception>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/src/bridge/api/api.h"
#include "app/src/state/tunnels/connections_notifier.h"
#include "app/src/state/tunnels/tunnel_key.h"
#include "app/src/state/tunnels/wire_port.h"
#include "platform/async/failure.h"
#include "platform/sys/debug_log.h"

namespace torvane::app::state {

namespace {

constexpr char kUnknown[] = "unknown";

// Renders the list as "[a, b]"; an empty list gives "[]".
std::string joinedList(const std::vector<std::string>& texts) {
  std::string joined = "[";
  for (size_t i = 0; i < texts.size(); ++i) {
    if (i > 0) joined += ", ";
    joined += texts[i];
  }
  return joined + "]";
}

// Spawned detached by enterReconnectingState before the entry switches to reconnecting.
async::Future<void> stopIgnoringFailure(InstanceRef vm, int remotePort) {
  try {
    co_await bridge::stopConnection(vm.projectId, vm.zone, vm.name, toWirePort(remotePort));
  } catch (...) {
    // The tunnel is being replaced; whether the old one could be stopped does not matter.
  }
}

}  // namespace

async::Future<void> ConnectionsNotifier::checkAllTunnels() {
  const auto self = shared_from_this();
  const std::uint64_t generation = generation_;
  // Ticks are numbered from 1 after each build, so the sweep runs on ticks 5, 10, 15 and so on.
  // Example: the seventh tick gives 7 % 5 = 2 and skips it.
  const int tick = ++tickCount_;
  // The table is copied so writes made during the loop do not disturb iteration; one tickTime
  // serves every entry of the tick.
  const TunnelTable snapshot = state();
  const auto tickTime = now();
  for (const auto& [key, snapshotEntry] : snapshot.entries()) {
    // A rebuild while an earlier entry was being checked ends the tick.
    if (!isCurrent(generation)) co_return;
    // Entries changed by earlier steps of this tick are taken as they are now.
    const TunnelStatePtr entry = state().find(key);
    if (!entry || !entry->remotePort) continue;
    // A tunnel being closed is neither checked nor reconnected.
    if (disconnecting_.contains(key)) continue;
    if (entry->status == TunnelStatus::reconnecting) {
      // A reconnecting entry is retried only once its nextRetryAt lies strictly before the tick
      // time; otherwise it waits for a later tick.
      if (entry->nextRetryAt && *entry->nextRetryAt < tickTime) {
        co_await attemptReconnection(key, entry);
      }
      continue;
    }
    if (entry->status != TunnelStatus::connected) continue;
    // Checks run one after another, so a slow tunnel delays the rest of the tick.
    co_await checkTunnel(key, entry, tickTime);
  }
  if (isCurrent(generation) && tick % kCleanupEveryTicks == 0) co_await cleanupDeadConnections();
}

async::Future<void> ConnectionsNotifier::checkTunnel(
    std::string key, TunnelStatePtr entry, std::chrono::system_clock::time_point tickTime) {
  const auto self = shared_from_this();
  // Observed, not claimed: a check invalidates no other operation, and its result is dropped if
  // one claims the key while it waits.
  const Claim seen = observeKey(key);
  const auto parts = parseTunnelKey(key);
  // A key that does not parse is checked by its whole text, in the entry's project and zone.
  const InstanceRef vm =
      parts ? parts->instance
            : InstanceRef{entry->projectId.value_or(""), entry->zone.value_or(""), key};
  const int remotePort = *entry->remotePort;

  // A latency is measured when none is known or the last is at least five minutes old. Example:
  // measured at one tick, it is measured again ten 30-second ticks later.
  const bool measure = !entry->latencyMs || !entry->latencyMeasuredAt ||
                       tickTime - *entry->latencyMeasuredAt >= kLatencyRefreshPeriod;
  bool healthy = false;
  std::optional<std::int64_t> latencyMs;
  std::exception_ptr failure;
  try {
    healthy = co_await bridge::checkConnectionHealth(vm.projectId, vm.zone, vm.name,
                                                     toWirePort(remotePort));
    if (healthy && measure) {
      // A failed latency measurement leaves the tunnel healthy, with no latency for this tick.
      try {
        latencyMs = bridge::toSignedSaturated(co_await bridge::measureConnectionLatency(
            vm.projectId, vm.zone, vm.name, toWirePort(remotePort)));
      } catch (...) {
        latencyMs.reset();
      }
    }
  } catch (...) {
    failure = std::current_exception();
  }
  // A tunnel closed or replaced meanwhile is not brought back by this check.
  if (!stillHolds(key, seen)) co_return;
  const TunnelStatePtr current = state().find(key);

  // A healthy answer takes no new claim and keeps the previous latency when none was measured now.
  if (healthy && !failure) {
    TunnelState checked = current->steppedTo(TunnelStatus::connected);
    checked.lastHealthCheck = tickTime;
    if (measure) {
      checked.latencyMs = latencyMs;
      checked.latencyMeasuredAt = tickTime;
    } else {
      checked.latencyMs = current->latencyMs;
      checked.latencyMeasuredAt = current->latencyMeasuredAt;
    }
    writeEntry(key, std::move(checked));
    co_return;
  }

  if (failure) {
    sys::debugLog("Health check error for " + key + ": " + async::printedForm(failure));
  } else {
    sys::debugLog("HEALTH CHECK FAILED: Tunnel for " + key + " is unhealthy");
  }
  // Reconnection needs project and zone, which attemptReconnection checks too; without them the
  // entry falls through to error.
  if (current->autoReconnect && current->projectId && current->zone) {
    enterReconnectingState(key, *current);
    co_return;
  }
  // The failure notification is sent only for an unhealthy answer, not for a thrown error, and
  // only for a key that parses.
  if (!failure && parts) {
    const std::string projectId = current->projectId.value_or(kUnknown);
    const std::string zone = current->zone.value_or(kUnknown);
    const std::string name = parts->instance.name;
    const int port = parts->port;
    announce([=](services::NotificationService& n) {
      return n.notifyTunnelFailed(name, projectId, port, zone);
    });
  }
  TunnelState broken = current->steppedTo(TunnelStatus::error);
  broken.errorMessage = failure
                            ? "Health check failed"
                            : "Tunnel became unhealthy (process died or port stopped listening)";
  broken.lastHealthCheck = tickTime;
  // Claiming before the error is written drops results of other operations still awaiting on this
  // key.
  claimKey(key);
  writeEntry(key, std::move(broken));
}

// Stops the old native tunnel in the background, announces attempt 1 and marks the entry
// reconnecting with a retry time of now plus its backoff delay; the attempt itself comes from a
// later health tick once that time has passed. A key that does not parse gets neither the stop nor
// the notification.
void ConnectionsNotifier::enterReconnectingState(const std::string& key, const TunnelState& entry) {
  const auto enteredAt = now();
  if (const auto parts = parseTunnelKey(key)) {
    async::spawn(stopIgnoringFailure(parts->instance, parts->port));
    const std::string name = parts->instance.name;
    const std::string projectId = entry.projectId.value_or(kUnknown);
    const int port = parts->port;
    announce([=](services::NotificationService& n) {
      return n.notifyTunnelReconnecting(1, name, projectId, port);
    });
  }
  TunnelState reconnecting = entry.steppedTo(TunnelStatus::reconnecting);
  reconnecting.errorMessage =
      "Reconnecting... (attempt 1/" + std::to_string(reconnecting.maxReconnectAttempts) + ")";
  reconnecting.nextRetryAt = enteredAt + reconnecting.nextBackoffDelay();
  reconnecting.lastHealthCheck = enteredAt;
  claimKey(key);
  writeEntry(key, std::move(reconnecting));
}

async::Future<void> ConnectionsNotifier::attemptReconnection(std::string key,
                                                             TunnelStatePtr entry) {
  const auto self = shared_from_this();
  const auto parts = parseTunnelKey(key);
  if (!parts || !entry || !entry->projectId || !entry->zone) co_return;
  // The insert fails while an attempt is already in flight for the key, so this call returns at
  // once; the mark is erased as soon as the native start has answered.
  if (!attempting_.insert(key).second) co_return;

  // Example: with 2 attempts recorded and a maximum of 3, this is attempt 3, and a failure gives
  // up with an error entry.
  const int attempt = entry->reconnectAttempts + 1;
  const int maxAttempts = entry->maxReconnectAttempts;
  const auto attemptedAt = now();
  sys::debugLog("Reconnection attempt " + std::to_string(attempt) + "/" +
                std::to_string(maxAttempts) + " for " + key);
  const InstanceRef vm = parts->instance;
  const std::string projectId = *entry->projectId;
  // Taken as start owner so a tunnel opened after the claim is lost can be stopped as orphaned.
  const Claim claim = claimKeyToStart(key);

  std::optional<int> localPort;
  std::exception_ptr failure;
  try {
    localPort =
        co_await bridge::startConnection(vm.projectId, vm.zone, vm.name, toWirePort(parts->port));
  } catch (...) {
    failure = std::current_exception();
  }
  attempting_.erase(key);

  if (!stillHolds(key, claim)) {
    if (localPort) stopOrphanedTunnel(key, claim, vm, parts->port);
    co_return;
  }
  const TunnelStatePtr current = state().find(key);
  const std::string name = vm.name;
  const int port = parts->port;
  const bool givesUp = attempt >= maxAttempts;
  TunnelState next = current->steppedTo(localPort ? TunnelStatus::connected
                                        : givesUp ? TunnelStatus::error
                                                  : TunnelStatus::reconnecting);
  next.remotePort = port;
  next.lastHealthCheck = attemptedAt;

  if (localPort) {
    sys::debugLog("Reconnection successful for " + key + " on port " + std::to_string(*localPort));
    announce([=](services::NotificationService& n) {
      return n.notifyTunnelReconnected(name, projectId, port);
    });
    next.localPort = localPort;
    next.connectedAt = attemptedAt;
    writeEntry(key, std::move(next));
    co_return;
  }

  sys::debugLog("Reconnection attempt " + std::to_string(attempt) + " failed for " + key + ": " +
                async::printedForm(failure));
  next.reconnectAttempts = attempt;
  if (givesUp) {
    announce([=](services::NotificationService& n) {
      return n.notifyTunnelGaveUp(name, projectId, port);
    });
    next.errorMessage = "Reconnection failed after " + std::to_string(maxAttempts) + " attempts";
  } else {
    // The delay is computed after reconnectAttempts has been raised to this attempt, so it follows
    // the count of failures so far.
    const std::chrono::seconds delay = next.nextBackoffDelay();
    announce([=](services::NotificationService& n) {
      return n.notifyTunnelReconnecting(attempt + 1, name, projectId, port);
    });
    next.errorMessage = "Reconnecting... (attempt " + std::to_string(attempt + 1) + "/" +
                        std::to_string(maxAttempts) + ") - next in " +
                        std::to_string(delay.count()) + "s";
    next.nextRetryAt = attemptedAt + delay;
  }
  writeEntry(key, std::move(next));
}

async::Future<void> ConnectionsNotifier::cleanupDeadConnections() {
  const auto self = shared_from_this();
  try {
    // Only a non-empty list of removed tunnels is logged; a failure is logged and swallowed, so
    // the tick that awaits this completes normally.
    const auto removed = co_await bridge::cleanupDeadConnections();
    if (removed && !removed->empty()) {
      sys::debugLog("Cleaned up " + std::to_string(removed->size()) +
                    " zombie tunnel(s): " + joinedList(*removed));
    }
  } catch (...) {
    sys::debugLog("Zombie cleanup failed: " + async::printedForm(std::current_exception()));
  }
}

}  // namespace torvane::app::state
