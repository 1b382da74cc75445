// How a tunnel's health is drawn: its status class and its latency colour.
#pragma once

#include <cstdint>
#include <string>

#include "app/src/state/tunnels/tunnel_state.h"
#include "platform/ui/tone.h"

namespace torvane::app::features::tunnel_manager {

struct TunnelStatusLook {
  // In the active language, or the status word when the state fits no class.
  std::string badgeText;
  std::string iconName;
  ui::Tone tone;
};

// A "connected" entry that carries an error text is not healthy: it falls to the status word.
TunnelStatusLook tunnelStatusLook(const state::TunnelState& state);

// Below 50 ms success, up to 199 ms warning, from 200 ms error.
ui::Tone latencyTone(std::int64_t latencyMs);

}  // namespace torvane::app::features::tunnel_manager
