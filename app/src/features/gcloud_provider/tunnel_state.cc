/*
 * Derives a tunnel's reconnect delay and its display texts from its state and a given now.
 */
#include "app/src/features/gcloud_provider/tunnel_state.h"

#include <algorithm>

#include "platform/ui/texts.h"

namespace torvane::app {

std::chrono::seconds TunnelState::nextBackoffDelay() const {
  // The exponent is clamped to 0..5: 0 attempts give 2 s, 2 give 8 s, 4 or more give 32 s. A
  // negative count still gives at least 1 s.
  const int exponent = std::clamp(reconnectAttempts + 1, 0, 5);
  return std::chrono::seconds(std::min(1 << exponent, 32));
}

std::string TunnelState::uptime(TimePoint now) const {
  if (!connectedAt) return ui::tr("N/A");
  const auto s = std::chrono::duration_cast<std::chrono::seconds>(now - *connectedAt).count();
  const auto m = s / 60;
  const auto h = m / 60;
  // Example: 3725 s gives h 1 and m 62, so "1h 2m"; seconds are dropped once hours show.
  if (h > 0) return std::to_string(h) + "h " + std::to_string(m - 60 * h) + "m";
  if (m < 1) return std::to_string(s) + "s";
  return std::to_string(m) + "m " + std::to_string(s - 60 * m) + "s";
}

std::string TunnelState::lastCheckRelative(TimePoint now) const {
  if (!lastHealthCheck) return ui::tr("Never");
  const auto m = std::chrono::duration_cast<std::chrono::minutes>(now - *lastHealthCheck).count();
  const auto h = m / 60;
  // Under a minute is "Just now"; 90 minutes gives h 1, so "1h ago".
  if (m < 1) return ui::tr("Just now");
  if (h >= 1) return ui::compose(ui::tr("%1h ago"), {std::to_string(h)});
  return ui::compose(ui::tr("%1m ago"), {std::to_string(m)});
}

}  // namespace torvane::app
