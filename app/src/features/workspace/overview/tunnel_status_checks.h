// What the overview asks of a tunnel's status, in one place.
#pragma once

#include "app/src/features/gcloud_provider/tunnel_state.h"

namespace torvane::app {

bool isConnecting(const TunnelState& tunnel);
bool isConnected(const TunnelState& tunnel);
bool isInError(const TunnelState& tunnel);
bool isReconnecting(const TunnelState& tunnel);

}  // namespace torvane::app
