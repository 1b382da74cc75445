// The database client records of the native core, the names shown for them and the default ports.
#pragma once

#include <cstdint>
#include <string>

#include "torvane/schema/records_db_client.h"

namespace torvane::app::bridge {

// Returns the display name for each listed database type; any other value falls out of the switch
// and gives an empty string.
inline std::string databaseTypeLabel(DatabaseType type) {
  switch (type) {
    case DatabaseType::mySql:
      return "MySQL";
    case DatabaseType::postgreSql:
      return "PostgreSQL";
    case DatabaseType::sqlServer:
      return "SQL Server";
    case DatabaseType::redis:
      return "Redis";
    case DatabaseType::mongoDb:
      return "MongoDB";
  }
  return {};
}

// Each listed type maps to its server's usual listening port; any other value gives 0, which is
// not a usable port.
inline uint16_t defaultRemotePort(DatabaseType type) {
  switch (type) {
    case DatabaseType::mySql:
      return 3306;
    case DatabaseType::postgreSql:
      return 5432;
    case DatabaseType::sqlServer:
      return 1433;
    case DatabaseType::redis:
      return 6379;
    case DatabaseType::mongoDb:
      return 27017;
  }
  return 0;
}

// Gives the display names of the client programs; as above, an unlisted value gives an empty
// string.
inline std::string dbClientLabel(DbClientType client) {
  switch (client) {
    case DbClientType::dBeaver:
      return "DBeaver";
    case DbClientType::mySqlWorkbench:
      return "MySQL Workbench";
    case DbClientType::pgAdmin:
      return "pgAdmin 4";
    case DbClientType::azureDataStudio:
      return "Azure Data Studio";
    case DbClientType::redisInsight:
      return "RedisInsight";
    case DbClientType::mongoDbCompass:
      return "MongoDB Compass";
  }
  return {};
}

}  // namespace torvane::app::bridge
