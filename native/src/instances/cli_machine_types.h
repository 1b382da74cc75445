// The sizes of machine types, looked up through the CLI.
#pragma once

#include "native/src/instances/machine_type_spec.h"

namespace torvane::native::instances {

// The sizes for the CLI variant's records: through the Compute API with the CLI's access token,
// which costs no CLI run when a token was read moments ago; with one `gcloud compute
// machine-types list` for all keys when the API cannot be reached that way.
std::map<MachineTypeKey, MachineTypeSpec> fetchMachineTypesApiFirst(
    const std::string& projectId, const std::vector<MachineTypeKey>& keys);

}  // namespace torvane::native::instances
