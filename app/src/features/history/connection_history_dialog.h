// The dialog of recent connections, from which an instance is selected again.
#pragma once

#include "app/src/features/build_context.h"

namespace torvane::app {

// Shows the dialog and returns without waiting for it to close.
void showConnectionHistoryDialog(BuildContext context);

}  // namespace torvane::app
