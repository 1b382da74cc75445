#pragma once

#include "native/src/instances/machine_type_spec.h"

namespace torvane::native {

// Looks the sizes up with one `gcloud compute machine-types list` for all keys.
std::map<MachineTypeKey, MachineTypeSpec> fetchMachineTypesWithCli(
    const std::string& projectId, const std::vector<MachineTypeKey>& keys);

}  // namespace torvane::native
