// The application's preferences, the installed outside tools, and the edition and build.
#pragma once

#include "app/src/features/build_context.h"
#include "platform/async/future.h"

namespace torvane::app {

// Completes when the dialog closes.
async::Future<void> showSettingsDialog(BuildContext context);

}  // namespace torvane::app
