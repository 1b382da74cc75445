#include "app/src/features/database_connection_panel/database_launch.h"

#include <utility>

#include "app/src/bridge/api/api.h"
#include "app/src/state/tunnels/connections_notifier.h"
#include "platform/async/failure.h"

namespace torvane::app {

async::Future<DbLaunchResult> launchDatabaseClient(state::ProviderContainer& container,
                                                   DatabaseLaunch launch, std::string noTunnel) {
  const std::optional<int> localPort = co_await container.notifier(activeConnectionsProvider)
                                           .connect(launch.vm, static_cast<int>(launch.remotePort));
  if (!localPort) throw async::GenericFailure(noTunnel);
  DbConnectionSettings settings;
  settings.dbType = launch.type;
  settings.host = "127.0.0.1";
  settings.port = static_cast<uint16_t>(*localPort);
  settings.databaseName = std::move(launch.databaseName);
  settings.username = std::move(launch.username);
  settings.instanceName = launch.vm.name;
  settings.preferredClient = launch.client;
  co_return co_await bridge::launchDb(std::move(settings));
}

std::optional<std::string> optionalEntry(const std::string& text) {
  if (text.empty()) return std::nullopt;
  return text;
}

}  // namespace torvane::app
