/*
 * Turns a tunnel's state into a verdict, and the verdict into its text, hue class and icon.
 * Reconnecting shares orange with degraded but keeps its own text and icon. Latency gets its own
 * hue by fixed bounds.
 */
#include "app/src/features/workspace/overview/health_verdict.h"

#include "app/src/state/tunnels/tunnel_state.h"
#include "platform/ui/texts.h"

namespace torvane::app::features::workspace {

// The order matters: reconnecting wins over everything, error comes next, and a connected tunnel
// is healthy only with no error message; connected with a message, or any other status, is
// degraded.
HealthVerdict verdictOf(const state::TunnelState& tunnel) {
  if (tunnel.status == state::TunnelStatus::reconnecting) return HealthVerdict::reconnecting;
  if (tunnel.status == state::TunnelStatus::error) return HealthVerdict::unhealthy;
  if (tunnel.status == state::TunnelStatus::connected && !tunnel.errorMessage)
    return HealthVerdict::healthy;
  // Degraded is also what any status not checked above falls to.
  return HealthVerdict::degraded;
}

std::string verdictText(HealthVerdict verdict) {
  switch (verdict) {
    case HealthVerdict::reconnecting:
      return ui::tr("Reconnecting");
    case HealthVerdict::unhealthy:
      return ui::tr("Unhealthy");
    case HealthVerdict::healthy:
      // TRANSLATORS: a tunnel's state: its last health check passed.
      return ui::tr("Healthy");
    case HealthVerdict::degraded:
      break;
  }
  return ui::tr("Degraded");
}

std::string verdictHue(HealthVerdict verdict) {
  switch (verdict) {
    case HealthVerdict::unhealthy:
      return "red";
    case HealthVerdict::healthy:
      return "green";
    case HealthVerdict::reconnecting:
    case HealthVerdict::degraded:
      break;
  }
  // Reconnecting and degraded both end here, so they share orange.
  return "orange";
}

std::string verdictIcon(HealthVerdict verdict) {
  switch (verdict) {
    case HealthVerdict::reconnecting:
      return "view-refresh-symbolic";
    case HealthVerdict::unhealthy:
      return "dialog-error-symbolic";
    case HealthVerdict::healthy:
      return "emblem-ok-symbolic";
    case HealthVerdict::degraded:
      break;
  }
  return "dialog-warning-symbolic";
}

// Each bound is exclusive: 49 ms is green, 50 ms orange, 199 ms orange, 200 ms red.
std::string latencyHue(std::optional<std::int64_t> latencyMs) {
  if (!latencyMs) return "grey";
  if (*latencyMs < 50) return "green";
  if (*latencyMs < 200) return "orange";
  return "red";
}

}  // namespace torvane::app::features::workspace
