#include "app/src/features/instance_menu/instance_menu_choice.h"

#include <utility>

#include "app/src/state/instances/multi_project_selected_instance_provider.h"

namespace torvane::app {

async::Future<void> handleInstanceMenuChoice(ScreenContext context, const InstanceAction& action,
                                             ProjectAwareInstance instance, ui::AliveToken shown,
                                             InstanceTunnelCloser closeTunnels) {
  context.container.notifier(multiProjectSelectedInstanceProvider).select(instance);
  const InstanceFacts facts = factsOf(instance.instance);
  InstanceActionRequest request{
      context, std::move(instance),    ActionPlace::menu, std::move(shown),
      facts,   std::move(closeTunnels)};
  // Named, not a temporary in the co_await (g++ 12 destroys such aggregates twice); awaited, so
  // that an action that throws fails this future rather than its caller.
  co_await action.run(std::move(request));
}

}  // namespace torvane::app
