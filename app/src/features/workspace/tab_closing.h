// Closing tabs as the user asks for it: a tab whose shell still runs is not ended without a word.
#pragma once

#include <string>
#include <vector>

#include "app/src/features/screen_context.h"

namespace torvane::app::features::workspace {

// Closes the tabs `ids`. When shells still run in some of them, asks first ("confirm-dialog",
// "Cancel" focused); the answer closes all of them or none.
void closeTabsAsking(ScreenContext context, std::vector<std::string> ids);

}  // namespace torvane::app::features::workspace
