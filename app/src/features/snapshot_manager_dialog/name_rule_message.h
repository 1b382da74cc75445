// What a name field says when its name breaks the cloud's naming rule.
#pragma once

#include <string>

#include "app/src/state/snapshots/resource_name_rule.h"

namespace torvane::app::features::snapshot_manager_dialog {

// In the active language.
std::string nameRuleMessage(state::ResourceNameProblem problem);

}  // namespace torvane::app::features::snapshot_manager_dialog
