// The connectivity doctor of one VM: the native core's checks by category, their commands and
// fixes, and the report as a Markdown file.
#pragma once

#include <string>

#include "app/src/features/screen_context.h"
#include "app/src/state/instances/instance_ref.h"
#include "platform/async/future.h"

namespace torvane::app::features::connectivity_doctor {

// Opens the dialog (card "connectivity-doctor") over the context's root, which runs the checks at
// once, and completes when it closes; callers need not wait for it.
async::Future<void> showConnectivityDoctor(ScreenContext context, state::InstanceRef vm);

}  // namespace torvane::app::features::connectivity_doctor
