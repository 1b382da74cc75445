// The instances of the single-project version's project: the CLI's list, or the REST client's
// when the CLI fails; kept for five minutes.
#pragma once

#include <vector>

#include "platform/state/future_provider.h"
#include "torvane/schema/records_gcloud.h"

namespace torvane::app::state {

// Empty without a project; fails with the REST variant's failure when both listings fail.
extern torvane::state::FutureProvider<std::vector<GcpInstance>> instancesProvider;

}  // namespace torvane::app::state
