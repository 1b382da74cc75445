/*
 * Each check compares the tunnel's status string with one exact value. Any other value, or a
 * different case, makes all four return false.
 */
#include "app/src/features/workspace/overview/tunnel_status_checks.h"

namespace torvane::app {

bool isConnecting(const TunnelState& tunnel) {
  return tunnel.status == "connecting";
}

bool isConnected(const TunnelState& tunnel) {
  return tunnel.status == "connected";
}

bool isInError(const TunnelState& tunnel) {
  return tunnel.status == "error";
}

bool isReconnecting(const TunnelState& tunnel) {
  return tunnel.status == "reconnecting";
}

}  // namespace torvane::app
