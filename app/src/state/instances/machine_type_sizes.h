// The sizes of machine types that a listing of instances did not know yet: the rows are shown
// first, and the sizes put in when they come.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "platform/async/clock.h"
#include "platform/async/future.h"
#include "torvane/schema/records.h"

namespace torvane::app::state {

// How long a lookup of sizes is waited for: the rows show without them meanwhile, and whoever
// waits for the lookup is not held longer.
inline constexpr std::chrono::seconds kMachineTypeSizesBound{60};

// Looks up, in one call for the project, the sizes of the machine types of `instances` that have
// none. Never fails: a failed lookup, or one with no answer within the bound on `clock`, is
// logged and gives no sizes.
async::Future<std::vector<MachineTypeSize>> missingMachineTypeSizes(
    async::Clock& clock, const std::string& projectId, const std::vector<GcpInstance>& instances);

// `instances` with the sizes of `sizes` put in where they had none.
std::vector<GcpInstance> withMachineTypeSizes(std::vector<GcpInstance> instances,
                                              const std::vector<MachineTypeSize>& sizes);

}  // namespace torvane::app::state
