/*
 * Turns one TunnelState into display texts and a retry delay. steppedTo builds the next state by
 * copying only the fields that outlive a step.
 */
#include "app/src/state/tunnels/tunnel_state.h"

#include <algorithm>
#include <ostream>

#include "platform/ui/texts.h"

namespace torvane::app::state {

std::string_view tunnelStatusText(TunnelStatus status) {
  switch (status) {
    case TunnelStatus::connecting:
      return "connecting";
    case TunnelStatus::connected:
      return "connected";
    case TunnelStatus::error:
      return "error";
    case TunnelStatus::reconnecting:
      return "reconnecting";
  }
  // Reached only for a value outside the four enumerators, such as one cast from an integer.
  return "?";
}

std::ostream& operator<<(std::ostream& out, TunnelStatus status) {
  return out << tunnelStatusText(status);
}

TunnelState TunnelState::steppedTo(TunnelStatus next) const {
  TunnelState stepped;
  stepped.status = next;
  stepped.localPort = localPort;
  stepped.remotePort = remotePort;
  stepped.connectedAt = connectedAt;
  stepped.autoReconnect = autoReconnect;
  stepped.projectId = projectId;
  stepped.zone = zone;
  return stepped;
}

std::chrono::seconds TunnelState::nextBackoffDelay() const {
  // With 0 attempts the exponent is 1 and the wait is 2s; 1 attempt gives 4s, and 4 or more give
  // 32s. A negative count clamps to exponent 0, which is 1s.
  const int exponent = std::clamp(reconnectAttempts + 1, 0, 5);
  return std::chrono::seconds(std::min(1 << exponent, 32));
}

std::string TunnelState::uptime(TimePoint now) const {
  if (!connectedAt) return ui::tr("N/A");
  // Whole seconds since connecting. For 3725 s, m is 62 and h is 1, giving "1h 2m"; 75 s gives "1m
  // 15s".
  const auto s = std::chrono::duration_cast<std::chrono::seconds>(now - *connectedAt).count();
  const auto m = s / 60;
  const auto h = m / 60;
  if (h > 0) return std::to_string(h) + "h " + std::to_string(m - 60 * h) + "m";
  if (m < 1) return std::to_string(s) + "s";
  return std::to_string(m) + "m " + std::to_string(s - 60 * m) + "s";
}

std::string TunnelState::lastCheckRelative(TimePoint now) const {
  // TRANSLATORS: the time of the last health check when none was made yet.
  if (!lastHealthCheck) return ui::tr("Never");
  const auto m = std::chrono::duration_cast<std::chrono::minutes>(now - *lastHealthCheck).count();
  const auto h = m / 60;
  // Minutes are whole, so 59 seconds is still "Just now"; 150 minutes gives h of 2 and "2h ago".
  if (m < 1) return ui::tr("Just now");
  if (h >= 1) return ui::compose(ui::tr("%1h ago"), {std::to_string(h)});
  return ui::compose(ui::tr("%1m ago"), {std::to_string(m)});
}

}  // namespace torvane::app::state
