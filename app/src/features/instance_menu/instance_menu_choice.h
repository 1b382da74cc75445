// What choosing an entry of the instance context menu does.
#pragma once

#include <memory>

#include "app/src/features/instance_actions/instance_action.h"
#include "app/src/features/screen_context.h"
#include "app/src/state/instances/project_aware_instance.h"
#include "platform/async/future.h"
#include "platform/ui/alive_token.h"

namespace torvane::app::features::instance_menu {

// Makes the instance the selected one, then runs `action` as the menu runs it. Completes once the
// action has started; fails when closing the tunnels before "stop" or "reset" fails, and then that
// action does not happen. Snackbars that follow a wait are shown only while `shown` (the screen
// that opened the menu) is alive.
async::Future<void> handleInstanceMenuChoice(
    ScreenContext context, const instance_actions::InstanceAction& action,
    state::ProjectAwareInstance instance, ui::AliveToken shown = std::make_shared<const bool>(true),
    instance_actions::InstanceTunnelCloser closeTunnels = instance_actions::closeTunnelsOfInstance);

}  // namespace torvane::app::features::instance_menu
