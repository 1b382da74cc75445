#include "app/src/features/instance_menu/instance_menu_choice.h"

#include <utility>

#include "app/src/state/instances/multi_project_selected_instance_provider.h"
#include "app/src/state/tunnels/connections_notifier.h"

namespace torvane::app {

async::Future<void> closeTunnelsOfInstance(ScreenContext context, InstanceRef vm) {
  return context.container.notifier(activeConnectionsProvider)
      .disconnectAllForInstance(std::move(vm));
}

async::Future<void> handleInstanceMenuChoice(ScreenContext context,
                                             const InstanceMenuAction& action,
                                             ProjectAwareInstance instance, ui::AliveToken shown,
                                             InstanceTunnelCloser closeTunnels) {
  context.container.notifier(multiProjectSelectedInstanceProvider).select(instance);
  InstanceMenuChoice choice{context, std::move(instance), std::move(shown),
                            std::move(closeTunnels)};
  // Named, not a temporary in the co_await (g++ 12 destroys such aggregates twice); awaited, so
  // that an action that throws fails this future rather than its caller.
  co_await action.run(std::move(choice));
}

}  // namespace torvane::app
