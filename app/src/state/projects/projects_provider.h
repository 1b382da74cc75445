// The projects the active account may see, kept for five minutes.
#pragma once

#include <vector>

#include "platform/state/future_provider.h"
#include "torvane/schema/records_gcloud.h"

namespace torvane::app::state {

// Empty while the CLI is not authenticated or no account is active.
extern torvane::state::FutureProvider<std::vector<GcpProject>> projectsProvider;

}  // namespace torvane::app::state
