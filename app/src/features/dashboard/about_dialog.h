// The About dialog: the product, its edition and build, the edition scheme and what is new.
#pragma once

#include "app/src/features/screen_context.h"

namespace torvane::app::features::dashboard {

// Shows the dialog (card "about-dialog") and returns without waiting for it to close.
void showAboutDialog(ScreenContext context);

}  // namespace torvane::app::features::dashboard
