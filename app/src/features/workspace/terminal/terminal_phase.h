// The phases and connection steps of an SSH terminal session, as the tab shows them.
#pragma once

namespace torvane::app::features::workspace {

// Where an SSH terminal session stands.
enum class TerminalPhase { connectingTunnel, launching, connected, disconnected, error };

// What a start is still waiting for, for the screen: the user-name look-up, the tunnel and the
// key's authorisation run side by side, and the login lasts until ssh first speaks.
struct ConnectSteps {
  bool lookingUpUser = false;
  bool openingTunnel = false;
  bool authorisingKey = false;
  bool loggingIn = false;

  bool operator==(const ConnectSteps&) const = default;
};

}  // namespace torvane::app::features::workspace
