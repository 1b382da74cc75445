/*
 * Maps each database type to the symbolic icon name that a saved profile card's badge shows.
 */
#include "app/src/features/database_connection_panel/database_type_icon.h"

namespace torvane::app::features::database_connection_panel {

std::string databaseTypeIcon(DatabaseType type) {
  switch (type) {
    case DatabaseType::mySql:
      return "drive-harddisk-symbolic";
    case DatabaseType::postgreSql:
      return "network-server-symbolic";
    case DatabaseType::sqlServer:
      return "x-office-spreadsheet-symbolic";
    case DatabaseType::redis:
      return "drive-harddisk-solidstate-symbolic";
    case DatabaseType::mongoDb:
      return "weather-overcast-symbolic";
  }
  // Reached only by a value outside the listed cases, which gets the same icon as MySQL.
  return "drive-harddisk-symbolic";
}

}  // namespace torvane::app::features::database_connection_panel
