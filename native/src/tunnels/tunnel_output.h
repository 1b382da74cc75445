// Reading what `gcloud compute start-iap-tunnel` prints: its local port, and why it failed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace torvane::native::tunnels {

// The port N of a "Listening on port [N]." line.
std::optional<uint16_t> listeningPortIn(std::string_view line);

// The failure kind ("not_authenticated", "permission_denied", "instance_not_found",
// "instance_not_running", "firewall_blocked", "relay_unreachable", "local_port_unavailable" or,
// for anything unrecognised, "protocol_error") that the CLI's output reports.
std::string tunnelFailureKind(std::string_view output);

// The CLI's output as the user should read it: its error when it printed one, else what it said
// besides its progress chatter and its hints (NumPy), trimmed.
std::string tunnelFailureText(std::string_view output);

// tunnelFailureText on one line: why a tunnel that ran has ended, as far as the CLI said.
std::string tunnelEndReason(std::string_view output);

}  // namespace torvane::native::tunnels
