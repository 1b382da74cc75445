// Connection checks against a local port, on the loopback addresses only.
#pragma once

#include <chrono>
#include <cstdint>
#include <future>
#include <optional>
#include <string>

namespace torvane::native::tunnels {

// Whether `port` accepts a connection on `address` (a numeric loopback address).
bool acceptsConnection(const std::string& address, uint16_t port);

// How long it takes from connecting to `address`:`port` until the server sends its first byte
// (an SSH server's banner), on the monotonic clock; none when the connection is refused or the
// server says nothing within `limitMs`.
std::optional<std::chrono::microseconds> firstByteDuration(const std::string& address,
                                                           uint16_t port, int limitMs);

// The same timing, on a thread of its own, of a connection made at once: the connection that
// shows a port accepts is then timed as well, and no other is needed for it. Its answer is
// firstByteDuration's; none when the connection is not accepted.
using FirstByteTiming = std::shared_future<std::optional<std::chrono::microseconds>>;
std::optional<FirstByteTiming> timeFirstByte(const std::string& address, uint16_t port,
                                             int limitMs);

}  // namespace torvane::native::tunnels
