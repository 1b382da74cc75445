// The dialog that lists the CLI's accounts and switches, adds, reloads and removes them.
#pragma once

#include "app/src/features/build_context.h"

namespace torvane::app {

// Shows the dialog and returns without waiting for it to close.
void showAccountManagementDialog(BuildContext context);

}  // namespace torvane::app
