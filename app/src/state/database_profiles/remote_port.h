// The database's port on the VM as the user types it, and the range a tunnel can reach.
#pragma once

#include <optional>
#include <string>

#include "app/src/bridge/api/db_client.h"

namespace torvane::app::state {

// The typed port, or the type's default port when the text is not a number.
long remotePortOf(const std::string& text, DatabaseType type);
// TCP ports are 1 to 65535; anything else would reach another port once cut to 16 bits.
bool isTcpPort(long port);

}  // namespace torvane::app::state
