// The dialog that renames a tab group.
#pragma once

#include <optional>
#include <string>

#include "platform/async/future.h"
#include "platform/ui/root_layer.h"

namespace torvane::app::features::workspace {

// "Rename group": one field holding `current`, focused; "OK" or Enter gives its text as typed,
// "Cancel", Escape or a click outside give nothing.
async::Future<std::optional<std::string>> promptGroupName(ui::RootLayer& root, std::string current);

}  // namespace torvane::app::features::workspace
