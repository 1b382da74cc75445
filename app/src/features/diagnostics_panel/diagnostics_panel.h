// The diagnostics panel of one VM: its serial console, its diagnostics record and the project's
// audit logs, each on a tab of its own.
#pragma once

#include <string>

#include "app/src/features/screen_context.h"
#include "app/src/state/instances/instance_ref.h"
#include "platform/async/future.h"

namespace torvane::app::features::diagnostics_panel {

// Opens the panel (card "diagnostics-panel") over the context's root and completes when it
// closes; callers need not wait for it. The serial console is shown first and fetches at once.
async::Future<void> showDiagnosticsPanel(ScreenContext context, state::InstanceRef vm);

}  // namespace torvane::app::features::diagnostics_panel
