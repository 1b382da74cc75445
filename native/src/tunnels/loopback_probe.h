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

// How long it takes from connecting to `address`:`port` until the server sends its first byte
// (an SSH server's banner), on the monotonic clock; none when the connection is refused or the
// server says nothing within `limitMs`.
std::optional<std::chrono::microseconds> firstByteDuration(const std::string& address,
                                                           uint16_t port, int limitMs);

}  // namespace torvane::native
