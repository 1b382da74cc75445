// The database tool of one VM: opens a database client through a tunnel to the database's port,
// and keeps connections as saved profiles that any VM's panel can launch.
#pragma once

#include <string>

#include "app/src/features/screen_context.h"
#include "app/src/state/instances/instance_ref.h"
#include "platform/async/future.h"

namespace torvane::app::features::database_connection_panel {

// Opens the panel (card "database-connection-panel") over the context's root and completes,
// empty, when it closes; callers need not wait for it.
async::Future<void> showDatabaseConnectionPanel(ScreenContext context, state::InstanceRef vm);

}  // namespace torvane::app::features::database_connection_panel
