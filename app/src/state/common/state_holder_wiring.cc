// How the tunnel table and auto-refresh reach the rest of the application in the running program.
#include "app/src/state/common/app_state_services.h"
#include "app/src/state/instances/auto_refresh.h"
#include "app/src/state/projects/changed_instance_reread.h"
#include "app/src/state/projects/multi_project_notifier.h"
#include "app/src/state/settings/auto_refresh_setting_providers.h"
#include "app/src/state/settings/client_preference_providers.h"
#include "app/src/state/tunnels/connections_notifier.h"

namespace torvane::app::state {

namespace {

// Looks the service up on every call, so an entry replaced later in the table is the one used.
services::NotificationService& processNotifications() {
  return appStateServices().notifications();
}

}  // namespace

// Fills the tunnel table's dependencies with the process's own services and providers; each lambda
// works through the Ref it is given.
ConnectionsDependencies processConnectionsDependencies() {
  return ConnectionsDependencies{
      .notifications = processNotifications,
      .refreshInstance =
          [](torvane::state::Ref& ref, std::string projectId, std::string zone,
             std::string instanceName) {
            // The three strings are moved into the braced argument in project, zone, instance-name
            // order.
            return rereadChangedInstance(
                ref, {std::move(projectId), std::move(zone), std::move(instanceName)});
          },
      .preferredRdpClient = [](torvane::state::Ref& ref) { return ref.read(rdpClientProvider); },
      .preferredVncClient = [](torvane::state::Ref& ref) { return ref.read(vncClientProvider); },
  };
}

// Fills auto-refresh's dependencies. Each follow function first subscribes and then returns the
// current value, so later changes arrive through the callback and the starting value through the
// return.
AutoRefreshDependencies processAutoRefreshDependencies() {
  return AutoRefreshDependencies{
      .notifications = processNotifications,
      .followStoredSwitch =
          [](torvane::state::Ref& ref, std::function<void(bool)> changed) {
            ref.listen(autoRefreshEnabledProvider,
                       [changed](const bool&, const bool& next) { changed(next); });
            return ref.read(autoRefreshEnabledProvider);
          },
      .followStoredInterval =
          [](torvane::state::Ref& ref, std::function<void(std::chrono::seconds)> changed) {
            ref.listen(autoRefreshIntervalProvider,
                       [&ref, changed](const RefreshInterval&, const RefreshInterval&) {
                         // Ignores both interval values it is passed and asks the notifier for its
                         // period, so a change uses the same conversion as the starting value.
                         changed(ref.notifier(autoRefreshIntervalProvider).period());
                       });
            ref.read(autoRefreshIntervalProvider);
            return ref.notifier(autoRefreshIntervalProvider).period();
          },
      .storeSwitch =
          [](torvane::state::Ref& ref, bool on) {
            return ref.notifier(autoRefreshEnabledProvider).setEnabled(on);
          },
      .reloadShownProjects =
          [](torvane::state::Ref& ref) {
            // Reload and read both go through multiProjectProvider, so auto-refresh reloads the
            // holder it reads its shown projects from.
            return ref.notifier(multiProjectProvider).refreshQuietly();
          },
      .shownProjects = [](torvane::state::Ref& ref) { return ref.read(multiProjectProvider); },
  };
}

}  // namespace torvane::app::state
