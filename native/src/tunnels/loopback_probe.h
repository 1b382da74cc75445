// Connection checks against a local port, on the loopback addresses only.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace torvane::native {

// Whether `port` accepts a connection on `address` (a numeric loopback address).
bool acceptsConnection(const std::string& address, uint16_t port);

// How long it takes from connecting to `address`:`port` until the server sends its first byte
// (an SSH server's banner), on the monotonic clock; none when the connection is refused or the
// server says nothing within `limitMs`.
std::optional<std::chrono::microseconds> firstByteDuration(const std::string& address,
                                                           uint16_t port, int limitMs);

}  // namespace torvane::native
