#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace torvane::native::testing {

// The first line a server sends on 127.0.0.1:port (within a generous limit), none when it sends
// nothing or the connection is refused.
std::optional<std::string> firstLineFrom(uint16_t port);
// What an echo server on 127.0.0.1:port sends back for `text`, none when it sends nothing.
std::optional<std::string> echoedBy(uint16_t port, const std::string& text);

}  // namespace torvane::native::testing
