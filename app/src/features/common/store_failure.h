// A change of what the application stores, made where the user acted: a change the store does
// not take is told there.
#pragma once

#include <string>

#include "platform/async/future.h"
#include "platform/ui/root_layer.h"

namespace torvane::app::features::common {

// Awaits `change`; when it fails, a red snackbar on the window says `prefix` (worded, ending in
// ": ") and the failure, whether or not the screen that made the change is still shown. Never
// fails itself.
async::Future<void> tellStoreFailure(ui::RootLayer& root, std::string prefix,
                                     async::Future<void> change);

}  // namespace torvane::app::features::common
