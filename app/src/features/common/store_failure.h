// A change of what the application stores, made where the user acted: a change the store does
// not take is told there.
#pragma once

#include <string>

#include "platform/async/future.h"
#include "platform/ui/alive_token.h"
#include "platform/ui/root_layer.h"

namespace torvane::app::features::common {

// Awaits `change`; when it fails and the screen is still shown, a red snackbar says `prefix`
// (worded, ending in ": ") and the failure. Never fails itself.
async::Future<void> tellStoreFailure(ui::RootLayer& root, ui::AliveToken screen, std::string prefix,
                                     async::Future<void> change);

}  // namespace torvane::app::features::common
