// Adding an instance by hand from the title bar.
#pragma once

#include "app/src/features/screen_context.h"
#include "platform/async/future.h"
#include "platform/ui/alive_token.h"

namespace torvane::app::features::dashboard {

// Opens the manual-instance dialog; an instance it found is added to the stored list and
// announced while `screen` is alive. A dialog closed without a result changes nothing.
async::Future<void> addInstanceManually(ScreenContext context, ui::AliveToken screen);

}  // namespace torvane::app::features::dashboard
