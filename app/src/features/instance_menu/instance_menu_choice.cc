#include "app/src/features/instance_menu/instance_menu_choice.h"

#include <utility>

#include "app/src/state/instances/multi_project_selected_instance_provider.h"

namespace torvane::app::features::instance_menu {

async::Future<void> handleInstanceMenuChoice(ScreenContext context,
                                             const instance_actions::InstanceAction& action,
                                             state::ProjectAwareInstance instance,
                                             ui::AliveToken shown,
                                             instance_actions::InstanceTunnelCloser closeTunnels) {
  context.container.notifier(state::multiProjectSelectedInstanceProvider).select(instance);
  instance_actions::InstanceActionRequest request{action.id, context, std::move(instance),
                                                  std::move(shown), std::move(closeTunnels)};
  // Named, not a temporary in the co_await (g++ 12 destroys such aggregates twice); awaited, so
  // that an action that throws fails this future rather than its caller.
  if (action.menuRun != nullptr) co_await action.menuRun(std::move(request));
}

}  // namespace torvane::app::features::instance_menu
