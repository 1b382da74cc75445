// How the tunnel table and auto-refresh reach the rest of the application in the running program.
#include "app/src/state/common/app_state_services.h"
#include "app/src/state/instances/auto_refresh.h"
#include "app/src/state/tunnels/connections_notifier.h"
#include "app/src/state/instances/instances_provider.h"
#include "app/src/state/projects/selected_project_provider.h"
#include "app/src/state/settings/client_preference_providers.h"

namespace torvane::app {

namespace {

NotificationService& processNotifications() {
  return appStateServices().notifications();
}

}  // namespace

ConnectionsDependencies processConnectionsDependencies() {
  return ConnectionsDependencies{
      .notifications = processNotifications,
      .refreshInstanceList = [](state::Ref& ref) { ref.invalidate(instancesProvider); },
      .preferredRdpClient = [](state::Ref& ref) { return ref.read(rdpClientProvider); },
      .preferredVncClient = [](state::Ref& ref) { return ref.read(vncClientProvider); },
  };
}

AutoRefreshDependencies processAutoRefreshDependencies() {
  return AutoRefreshDependencies{
      .notifications = processNotifications,
      .selectedProject = [](state::Ref& ref) { return ref.read(selectedProjectProvider); },
      .invalidateInstances = [](state::Ref& ref) { ref.invalidate(instancesProvider); },
      // The first failure counts: waiting out the holder's retries would outlast the tick.
      .instances = [](state::Ref& ref) { return ref.readNextOutcome(instancesProvider); },
  };
}

}  // namespace torvane::app
