// Ports as the native core takes them.
#pragma once

#include <cstdint>

namespace torvane::app::state {

// A port outside 0..65535 is an ArgumentError rather than another port.
std::uint16_t toWirePort(int port);

}  // namespace torvane::app::state
