#include "app/src/features/tunnel_manager/tunnel_look.h"

#include "platform/ui/texts.h"

namespace torvane::app {

TunnelStatusLook tunnelStatusLook(const TunnelState& state) {
  if (state.status == TunnelStatus::reconnecting) {
    return {ui::tr("Reconnecting"), "view-refresh-symbolic", ui::Tone::warning};
  }
  if (state.status == TunnelStatus::error) {
    return {ui::tr("Error"), "dialog-error-symbolic", ui::Tone::error};
  }
  if (state.status == TunnelStatus::connected && !state.errorMessage) {
    // TRANSLATORS: a tunnel's state: its last health check passed.
    return {ui::tr("Healthy"), "object-select-symbolic", ui::Tone::success};
  }
  return {std::string(tunnelStatusText(state.status)), "dialog-question-symbolic",
          ui::Tone::neutral};
}

ui::Tone latencyTone(std::int64_t latencyMs) {
  if (latencyMs < 50) return ui::Tone::success;
  if (latencyMs < 200) return ui::Tone::warning;
  return ui::Tone::error;
}

}  // namespace torvane::app
