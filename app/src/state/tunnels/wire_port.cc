/*
 * Narrows an int port to 16 bits, refusing values that would wrap.
 */
#include "app/src/state/tunnels/wire_port.h"

#include <limits>
#include <string>

#include "platform/async/failure.h"

namespace torvane::app::state {

std::uint16_t toWirePort(int port) {
  // 0 and 65535 pass; -1 and 65536 throw instead of becoming 65535 and 0.
  if (port < 0 || port > std::numeric_limits<std::uint16_t>::max()) {
    throw async::ArgumentError("port out of range: " + std::to_string(port));
  }
  return static_cast<std::uint16_t>(port);
}

}  // namespace torvane::app::state
