// Connection checks against a local port, on the loopback addresses only.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace torvane::native {

// The loopback address ("127.0.0.1" or "::1") on which `port` accepts a TCP connection right now.
std::optional<std::string> loopbackAddressAccepting(uint16_t port);

// Whether `port` accepts a connection on `address` (a numeric loopback address).
bool acceptsConnection(const std::string& address, uint16_t port);

// How long a TCP connection to `address`:`port` takes to be accepted, measured on the monotonic
// clock; none when it is refused or takes longer than the limit.
std::optional<std::chrono::microseconds> connectDuration(const std::string& address, uint16_t port);

}  // namespace torvane::native
