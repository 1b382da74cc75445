// Exporting the native core's logs into one file and telling the user where it went.
#pragma once

#include "app/src/features/screen_context.h"
#include "platform/async/future.h"
#include "platform/ui/alive_token.h"

namespace torvane::app::features::dashboard {

// Announces the export, awaits it, then shows the file's path (card "logs-exported-dialog") or
// the failure. Nothing is shown once `screen` is gone.
async::Future<void> exportLogs(ScreenContext context, ui::AliveToken screen);

}  // namespace torvane::app::features::dashboard
