// Whether a local port still has its listener, read from the kernel's socket tables: unlike a
// connection, this costs the listening program nothing (a tunnel CLI opens a new session for
// every connection it accepts).
#pragma once

#include <cstdint>
#include <string>

namespace torvane::native {

// Whether a socket listens on `port` of `address` (a numeric loopback address) or of every
// address of its family.
bool listensOn(const std::string& address, uint16_t port);

}  // namespace torvane::native
