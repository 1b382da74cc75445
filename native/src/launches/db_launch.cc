// Starts a database client on the local end of a tunnel to a VM's database port.
#include "native/generated/handlers.h"
#include "native/src/core/native_errors.h"
#include "native/src/gcloud/cloud_names.h"
#include "native/src/launches/client_catalog.h"
#include "native/src/launches/detached_launch.h"
#include "native/src/launches/launch_values.h"
#include "native/src/logging/native_log.h"

namespace torvane::native::launches {
namespace {

// The database tools always connect to the tunnel on this address.
const char* const kHost = "127.0.0.1";

// A readable database name for messages; the final return covers a value outside the switch.
std::string label(DatabaseType type) {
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
  return "this database";
}

// Empty for Redis and MongoDB; dbClientsFor never offers DBeaver for them, so the empty driver
// never reaches a DBeaver spec.
std::string dbeaverDriver(DatabaseType type) {
  switch (type) {
    case DatabaseType::mySql:
      return "mysql";
    case DatabaseType::postgreSql:
      return "postgresql";
    case DatabaseType::sqlServer:
      return "sqlserver";
    case DatabaseType::redis:
    case DatabaseType::mongoDb:
      break;  // not opened with DBeaver
  }
  return "";
}

// Builds the complete argv, program first, pointing each client at kHost on settings.port.
std::vector<std::string> clientArguments(DbClientType client, const std::string& program,
                                         const DbConnectionSettings& settings) {
  const std::string port = std::to_string(settings.port);
  switch (client) {
    case DbClientType::dBeaver: {
      // DBeaver's connection text separates its fields with "|": values with one are refused.
      for (const auto* value : {&settings.databaseName, &settings.username}) {
        if (*value && (*value)->find('|') != std::string::npos) {
          throw core::NativeErrorException("DBeaver cannot take a value with '|'");
        }
      }
      std::string spec = "driver=" + dbeaverDriver(settings.dbType) + "|host=" + kHost +
                         "|port=" + port + "|name=" + settings.instanceName + "|openConsole=true";
      if (settings.databaseName) spec += "|database=" + *settings.databaseName;
      if (settings.username) spec += "|user=" + *settings.username;
      return {program, "-con", spec};
    }
    case DbClientType::mySqlWorkbench:
      return {program, "--query",
              (settings.username ? uriEncoded(*settings.username) : std::string("root")) + "@" +
                  kHost + ":" + port};
    case DbClientType::azureDataStudio: {
      std::vector<std::string> argv{program, "--server", std::string(kHost) + "," + port};
      if (settings.databaseName) argv.insert(argv.end(), {"--database", *settings.databaseName});
      if (settings.username)
        argv.insert(argv.end(), {"--user", *settings.username, "--authenticationType", "SqlLogin"});
      return argv;
    }
    case DbClientType::mongoDbCompass:
      return {program,
              "mongodb://" +
                  (settings.username ? uriEncoded(*settings.username) + "@" : std::string()) +
                  kHost + ":" + port + "/" +
                  (settings.databaseName ? uriEncoded(*settings.databaseName) : std::string())};
    case DbClientType::pgAdmin:
    case DbClientType::redisInsight:
      // Neither takes a connection on its command line: the user adds the server shown in the
      // tools.
      return {program};
  }
  // Reached only for a client kind outside the switch.
  return {program};
}

// A value that a client could read as one of its options.
void requireNotOption(const std::string& what, const std::optional<std::string>& value) {
  requirePlainValue(what, value);
  // Rejects a value such as "--help" that a client could parse as one of its options.
  if (value && value->front() == '-')
    throw core::NativeErrorException("Invalid " + what + ": it starts with '-'");
}

}  // namespace

}  // namespace torvane::native::launches

namespace torvane::native::ops {

DbLaunchResult launchDb(const DbConnectionSettings& settings) {
  // Every input is validated before a client is chosen; a local port of 0 cannot carry a tunnel.
  gcloud::requireResourceName("instance name", settings.instanceName);
  if (settings.port == 0) throw core::NativeErrorException("Invalid local port 0");
  launches::requireNotOption("database name", settings.databaseName);
  launches::requireNotOption("database user", settings.username);
  // This is the preferred client if installed, else the first installed one in dbClientsFor order;
  // usedFallback is then true only when a preference was given.
  const auto choice =
      launches::chooseClient(launches::dbClientsFor(settings.dbType), settings.preferredClient);
  if (!choice) {
    throw core::NativeErrorException("No client for " + launches::label(settings.dbType) +
                                     " databases is installed");
  }
  // The client is started detached, so this returns without waiting for it.
  launches::launchDetached(launches::clientArguments(choice->client, choice->program, settings));
  logging::logInfo("Started the database client " + toString(choice->client) + " for " +
                   settings.instanceName + (choice->usedFallback ? " (fallback)" : ""));
  // Reports which client started and whether it was a fallback.
  return DbLaunchResult{choice->client, choice->usedFallback};
}

}  // namespace torvane::native::ops
