// Opening a database client on a VM: the VM's tunnel to the database's port through the tunnel
// manager, opened when there is none, then the native core's launch against its local end. The
// tunnel stays open afterwards, like any other, for the user to close; one opened for a client
// that did not start is closed again.
#pragma once

#include <optional>
#include <string>

#include "app/src/bridge/api/db_client.h"
#include "app/src/state/instances/instance_ref.h"
#include "platform/async/future.h"
#include "platform/state/provider_container.h"

namespace torvane::app::features::database_connection_panel {

// Every entry as it was when the user pressed the button.
struct DatabaseLaunch {
  state::InstanceRef vm;
  DatabaseType type = DatabaseType::mySql;
  // Checked to be a TCP port before it is asked for.
  long remotePort = 0;
  std::optional<std::string> databaseName;
  std::optional<std::string> username;
  std::optional<DbClientType> client;
};

// The client that started, or the printed failure of the tunnel or the client. Never fails.
struct DatabaseLaunchEnd {
  std::optional<DbLaunchResult> result;
  std::string failure;
};
async::Future<DatabaseLaunchEnd> launchDatabaseClient(torvane::state::ProviderContainer& container,
                                                      DatabaseLaunch launch);

// The typed text, or none when it is empty (a blank is sent as it is).
std::optional<std::string> optionalEntry(const std::string& text);

}  // namespace torvane::app::features::database_connection_panel
