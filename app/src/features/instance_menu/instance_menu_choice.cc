#include "app/src/features/instance_menu/instance_menu_choice.h"

#include <utility>

#include "app/src/state/instances/multi_project_selected_instance_provider.h"

namespace torvane::app {

async::Future<void> handleInstanceMenuChoice(ScreenContext context, const InstanceAction& action,
                                             ProjectAwareInstance instance, ui::AliveToken shown,
                                             InstanceTunnelCloser closeTunnels) {
  context.container.notifier(multiProjectSelectedInstanceProvider).select(instance);
  InstanceActionRequest request{action.id, context, std::move(instance), std::move(shown),
                                std::move(closeTunnels)};
  // Named, not a temporary in the co_await (g++ 12 destroys such aggregates twice); awaited, so
  // that an action that throws fails this future rather than its caller.
  if (action.menuRun != nullptr) co_await action.menuRun(std::move(request));
}

}  // namespace torvane::app
