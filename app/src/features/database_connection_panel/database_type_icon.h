// The icon a saved profile's card shows for its database type.
#pragma once

#include <string>

#include "app/src/bridge/api/db_client.h"

namespace torvane::app::features::database_connection_panel {

std::string databaseTypeIcon(DatabaseType type);

}  // namespace torvane::app::features::database_connection_panel
