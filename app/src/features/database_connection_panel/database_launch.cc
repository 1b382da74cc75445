#include "app/src/features/database_connection_panel/database_launch.h"

#include <memory>
#include <utility>

#include "app/src/bridge/api/api.h"
#include "app/src/state/tunnels/connections_notifier.h"

namespace torvane::app::features::database_connection_panel {
namespace {

// The result goes into the shared slot because this coroutine's future carries no value.
async::Future<void> startClient(DbConnectionSettings settings,
                                std::shared_ptr<std::optional<DbLaunchResult>> result) {
  *result = co_await bridge::launchDb(std::move(settings));
}

}  // namespace

async::Future<DatabaseLaunchEnd> launchDatabaseClient(torvane::state::ProviderContainer& container,
                                                      DatabaseLaunch launch) {
  DbConnectionSettings settings;
  settings.dbType = launch.type;
  settings.host = "127.0.0.1";
  settings.databaseName = std::move(launch.databaseName);
  settings.username = std::move(launch.username);
  settings.instanceName = launch.vm.name;
  settings.preferredClient = launch.client;
  // The slot is shared so the callback's copies and this coroutine can both reach it.
  auto result = std::make_shared<std::optional<DbLaunchResult>>();
  state::ConnectionsNotifier::ClientStart start = [settings, result](uint16_t localPort) mutable {
    settings.port = localPort;
    return startClient(settings, result);
  };
  // Named, not temporaries in the co_await: g++ 12 destroys such temporaries twice.
  const async::Future<state::ConnectionsNotifier::LaunchOutcome> launched =
      container.notifier(state::activeConnectionsProvider)
          .launchOverTunnel(launch.vm, static_cast<int>(launch.remotePort), std::move(start));
  const state::ConnectionsNotifier::LaunchOutcome outcome = co_await launched;
  // If the launch did not start, there is no client result, and the notifier's failure is passed
  // on.
  if (!outcome.started) co_return DatabaseLaunchEnd{std::nullopt, outcome.failure};
  // Dereferencing yields the slot's optional, which is left empty if the start callback never
  // stored a result.
  co_return DatabaseLaunchEnd{*result, {}};
}

// Only an empty string maps to nullopt. "  " and "db" are returned as given.
std::optional<std::string> optionalEntry(const std::string& text) {
  if (text.empty()) return std::nullopt;
  return text;
}

}  // namespace torvane::app::features::database_connection_panel
