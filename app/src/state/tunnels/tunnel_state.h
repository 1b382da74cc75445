// One tunnel's state in the tunnel table. Values are immutable and compared by identity: the table
// holds them through shared pointers and every change builds a new one.
#pragma once

#include <chrono>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/src/services/reconnection_limit.h"

namespace torvane::app::state {

using TimePoint = std::chrono::system_clock::time_point;

enum class TunnelStatus { connecting, connected, error, reconnecting };

// The status as a word, where it is shown: "connecting", "connected", "error" or "reconnecting".
std::string_view tunnelStatusText(TunnelStatus status);
std::ostream& operator<<(std::ostream& out, TunnelStatus status);

struct TunnelState {
  TunnelStatus status = TunnelStatus::connecting;
  std::optional<int> localPort;
  std::optional<int> remotePort;
  std::optional<std::string> errorMessage;
  std::optional<std::string> errorCode;
  std::optional<TimePoint> connectedAt;
  std::optional<TimePoint> lastHealthCheck;
  int reconnectAttempts = 0;
  int maxReconnectAttempts = services::kMaxReconnectAttempts;
  std::optional<TimePoint> nextRetryAt;
  bool autoReconnect = true;
  std::optional<int64_t> latencyMs;
  // When latencyMs was measured.
  std::optional<TimePoint> latencyMeasuredAt;
  std::optional<std::string> projectId;
  std::optional<std::string> zone;

  // The same tunnel after a step of its life, now in `next`: it keeps where it leads and since
  // when (localPort, remotePort, connectedAt), autoReconnect, projectId and zone; what belongs to
  // one step (error texts, check and retry times, attempts, latency) starts empty.
  TunnelState steppedTo(TunnelStatus next) const;
  // The wait before the next reconnection attempt: min(2^(reconnectAttempts + 1), 32) seconds.
  std::chrono::seconds nextBackoffDelay() const;
  // Time since connectedAt, such as "1h 2m", "1m 1s" or "45s"; "N/A" (Spanish "N/D") without it.
  std::string uptime(TimePoint now) const;
  // Time since lastHealthCheck: "Just now", "5m ago", "2h ago", or "Never".
  std::string lastCheckRelative(TimePoint now) const;
};

using TunnelStatePtr = std::shared_ptr<const TunnelState>;

}  // namespace torvane::app::state
