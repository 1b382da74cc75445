// Why an action on an instance cannot be run now, in the words its button's or menu entry's
// tooltip says it: the grid and the menu take it from here alike.
#pragma once

#include <string>

#include "app/src/features/instance_actions/instance_action.h"
#include "torvane/schema/records_gcloud.h"

namespace torvane::app::features::instance_actions {

// What keeps the action disabled for these facts of `record`, in the active language ("db-1 is
// TERMINATED: start it to connect"); empty while it is enabled.
std::string disabledReason(const InstanceAction& action, const InstanceFacts& facts,
                           const GcpInstance& record);

}  // namespace torvane::app::features::instance_actions
