#pragma once

namespace torvane::app {

// Where an SSH terminal session stands.
enum class TerminalPhase { connectingTunnel, launching, connected, disconnected, error };

}  // namespace torvane::app
