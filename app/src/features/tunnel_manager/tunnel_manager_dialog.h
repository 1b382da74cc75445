// The one view of the whole tunnel table, with the actions on one tunnel and on all of them.
#pragma once

#include "app/src/features/screen_context.h"

namespace torvane::app::features::tunnel_manager {

// Shows the dialog and returns without waiting for it to close.
void showTunnelManagerDialog(ScreenContext context);

}  // namespace torvane::app::features::tunnel_manager
