#include "app/src/features/tunnel_manager/tunnel_look.h"

#include "platform/ui/texts.h"

namespace torvane::app {

TunnelStatusLook tunnelStatusLook(const TunnelState& state) {
  if (state.status == "reconnecting") {
    return {ui::tr("Reconnecting"), "view-refresh-symbolic", ui::palette::orange};
  }
  if (state.status == "error") {
    return {ui::tr("Error"), "dialog-error-symbolic", ui::palette::red};
  }
  if (state.status == "connected" && !state.errorMessage) {
    return {ui::tr("Healthy"), "object-select-symbolic", ui::palette::green};
  }
  return {state.status, "dialog-question-symbolic", ui::palette::grey};
}

ui::Argb latencyColour(std::int64_t latencyMs) {
  if (latencyMs < 50) return ui::palette::green;
  if (latencyMs < 200) return ui::palette::orange;
  return ui::palette::red;
}

}  // namespace torvane::app
