// How healthy a tunnel card says its tunnel is, and how its latency is tinted.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/src/state/tunnels/tunnel_state.h"

namespace torvane::app::features::workspace {

enum class HealthVerdict { reconnecting, unhealthy, healthy, degraded };

// Reconnecting, then error, then connected without an error text; anything else (still
// connecting, or connected with an error such as a failed client launch) is degraded.
HealthVerdict verdictOf(const state::TunnelState& tunnel);
// "Reconnecting", "Unhealthy", "Healthy" or "Degraded", in the active language.
std::string verdictText(HealthVerdict verdict);
// The card's hue as a style class suffix: "orange", "red" or "green".
std::string verdictHue(HealthVerdict verdict);
std::string verdictIcon(HealthVerdict verdict);

// "grey" without a measurement, "green" below 50 ms, "orange" to 199 ms, "red" from 200 ms.
std::string latencyHue(std::optional<std::int64_t> latencyMs);

}  // namespace torvane::app::features::workspace
