// Whether a local port still has its listener, read from the kernel's socket tables: unlike a
// connection, this costs the listening program nothing (a tunnel CLI opens a new session for
// every connection it accepts).
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>

namespace torvane::native::tunnels {

// Whether a socket listens on `port` of `address` (a numeric loopback address) or of every
// address of its family.
bool listensOn(const std::string& address, uint16_t port);

// The loopback address ("127.0.0.1" or "::1") on which a process of the group listens on `port`,
// IPv4 first; none while it listens on neither. A program that binds "localhost" takes what it
// can of the two and says nothing of the other, which another program may hold.
std::optional<std::string> loopbackListenerOfGroup(pid_t processGroup, uint16_t port);

}  // namespace torvane::native::tunnels
