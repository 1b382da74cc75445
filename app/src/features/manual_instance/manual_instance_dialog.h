// Looks one instance up by project, zone and name, for users who may view it but not list it.
#pragma once

#include <optional>
#include <string>

#include "app/src/features/screen_context.h"
#include "platform/async/future.h"
#include "torvane/schema/records_gcp_rest_client.h"

namespace torvane::app::features::manual_instance {

struct ManualInstanceResult {
  std::string projectId;
  GcpInstanceClientLib instance;
};

// Completes with the found instance when "Add Instance" is pressed, with nothing when cancelled.
async::Future<std::optional<ManualInstanceResult>> showManualInstanceDialog(ScreenContext context);

}  // namespace torvane::app::features::manual_instance
