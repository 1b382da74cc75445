// Opening a database client on a VM: a new tunnel to the database's port through the tunnel
// manager, then the native core's launch against its local end. The tunnel stays open afterwards,
// like any other, for the user to close.
#pragma once

#include <optional>
#include <string>

#include "app/src/bridge/api/db_client.h"
#include "app/src/state/instances/instance_ref.h"
#include "platform/async/future.h"
#include "platform/state/provider_container.h"

namespace torvane::app {

// Every entry as it was when the user pressed the button.
struct DatabaseLaunch {
  InstanceRef vm;
  DatabaseType type = DatabaseType::mySql;
  // Checked to be a TCP port before it is asked for.
  long remotePort = 0;
  std::optional<std::string> databaseName;
  std::optional<std::string> username;
  std::optional<DbClientType> client;
};

// Fails with a generic failure of message `noTunnel` when the tunnel does not open, and with the
// native core's failure when the client does not start.
async::Future<DbLaunchResult> launchDatabaseClient(state::ProviderContainer& container,
                                                   DatabaseLaunch launch, std::string noTunnel);

// The typed text, or none when it is empty (a blank is sent as it is).
std::optional<std::string> optionalEntry(const std::string& text);

}  // namespace torvane::app
