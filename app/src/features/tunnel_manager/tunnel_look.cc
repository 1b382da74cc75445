#include "app/src/features/tunnel_manager/tunnel_look.h"

#include "platform/ui/texts.h"

namespace torvane::app {

TunnelStatusLook tunnelStatusLook(const TunnelState& state) {
  if (state.status == "reconnecting") {
    return {ui::tr("Reconnecting"), "view-refresh-symbolic", ui::Tone::warning};
  }
  if (state.status == "error") {
    return {ui::tr("Error"), "dialog-error-symbolic", ui::Tone::error};
  }
  if (state.status == "connected" && !state.errorMessage) {
    return {ui::tr("Healthy"), "object-select-symbolic", ui::Tone::success};
  }
  return {state.status, "dialog-question-symbolic", ui::Tone::neutral};
}

ui::Tone latencyTone(std::int64_t latencyMs) {
  if (latencyMs < 50) return ui::Tone::success;
  if (latencyMs < 200) return ui::Tone::warning;
  return ui::Tone::error;
}

}  // namespace torvane::app
