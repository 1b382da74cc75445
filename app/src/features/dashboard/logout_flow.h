// Signing out from the title bar: the active account alone, or every account of the CLI.
#pragma once

#include "app/src/features/screen_context.h"
#include "platform/async/future.h"
#include "platform/ui/alive_token.h"

namespace torvane::app::features::dashboard {

// Asks which log-out to run (card "logout-dialog") and runs it. Messages are shown only while
// `screen` is alive.
async::Future<void> showLogoutDialog(ScreenContext context, ui::AliveToken screen);

}  // namespace torvane::app::features::dashboard
