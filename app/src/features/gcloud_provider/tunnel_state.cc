#include "app/src/features/gcloud_provider/tunnel_state.h"

#include <algorithm>

namespace torvane::app {

std::chrono::seconds TunnelState::nextBackoffDelay() const {
  const int exponent = std::clamp(reconnectAttempts + 1, 0, 5);
  return std::chrono::seconds(std::min(1 << exponent, 32));
}

std::string TunnelState::uptime(TimePoint now, bool spanish) const {
  if (!connectedAt) return spanish ? "N/D" : "N/A";
  const auto s = std::chrono::duration_cast<std::chrono::seconds>(now - *connectedAt).count();
  const auto m = s / 60;
  const auto h = m / 60;
  if (h > 0) return std::to_string(h) + "h " + std::to_string(m - 60 * h) + "m";
  if (m < 1) return std::to_string(s) + "s";
  return std::to_string(m) + "m " + std::to_string(s - 60 * m) + "s";
}

std::string TunnelState::lastCheckRelative(TimePoint now, bool spanish) const {
  if (!lastHealthCheck) return spanish ? "Nunca" : "Never";
  const auto m = std::chrono::duration_cast<std::chrono::minutes>(now - *lastHealthCheck).count();
  const auto h = m / 60;
  if (m < 1) return spanish ? "Ahora mismo" : "Just now";
  if (h >= 1) return spanish ? "hace " + std::to_string(h) + " h" : std::to_string(h) + "h ago";
  return spanish ? "hace " + std::to_string(m) + " min" : std::to_string(m) + "m ago";
}

}  // namespace torvane::app
