// One tunnel's state in the tunnel table. Values are immutable and compared by identity: the table
// holds them through shared pointers and every change builds a new one.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace torvane::app {

using TimePoint = std::chrono::system_clock::time_point;

struct TunnelState {
  std::string status;  // "connecting", "connected", "error" or "reconnecting"
  std::optional<int> localPort;
  std::optional<int> remotePort;
  std::optional<std::string> errorMessage;
  std::optional<std::string> errorCode;
  std::optional<TimePoint> connectedAt;
  std::optional<TimePoint> lastHealthCheck;
  int reconnectAttempts = 0;
  int maxReconnectAttempts = 5;
  std::optional<TimePoint> nextRetryAt;
  bool autoReconnect = true;
  std::optional<int64_t> latencyMs;
  std::optional<std::string> projectId;
  std::optional<std::string> zone;

  // min(2^(attempts + 1), 32) seconds.
  std::chrono::seconds nextBackoffDelay() const;
  // Time since connectedAt, such as "1h 2m", "1m 1s" or "45s"; "N/A" (Spanish "N/D") without it.
  std::string uptime(TimePoint now) const;
  // Time since lastHealthCheck: "Just now", "5m ago", "2h ago", or "Never".
  std::string lastCheckRelative(TimePoint now) const;
};

using TunnelStatePtr = std::shared_ptr<const TunnelState>;

}  // namespace torvane::app
