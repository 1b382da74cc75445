/*
 * Chooses how a tunnel's health is drawn: a badge text, icon and tone from its status, and a
 * separate tone from its latency.
 */
#include "app/src/features/tunnel_manager/tunnel_look.h"

#include "platform/ui/texts.h"

namespace torvane::app::features::tunnel_manager {

TunnelStatusLook tunnelStatusLook(const state::TunnelState& state) {
  // Checked first, so reconnecting and error ignore any error text the entry carries.
  if (state.status == state::TunnelStatus::reconnecting) {
    return {ui::tr("Reconnecting"), "view-refresh-symbolic", ui::Tone::warning};
  }
  if (state.status == state::TunnelStatus::error) {
    return {ui::tr("Error"), "dialog-error-symbolic", ui::Tone::error};
  }
  if (state.status == state::TunnelStatus::connected && !state.errorMessage) {
    // TRANSLATORS: a tunnel's state: its last health check passed.
    return {ui::tr("Healthy"), "object-select-symbolic", ui::Tone::success};
  }
  return {std::string(state::tunnelStatusText(state.status)), "dialog-question-symbolic",
          ui::Tone::neutral};
}

ui::Tone latencyTone(std::int64_t latencyMs) {
  // Example: 49 ms gives success, 50 ms warning, 199 ms warning, 200 ms error; a negative value
  // also counts as success.
  if (latencyMs < 50) return ui::Tone::success;
  if (latencyMs < 200) return ui::Tone::warning;
  return ui::Tone::error;
}

}  // namespace torvane::app::features::tunnel_manager
