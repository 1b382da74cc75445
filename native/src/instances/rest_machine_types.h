// The sizes of machine types, looked up through the Compute API.
#pragma once

#include "native/src/instances/machine_type_spec.h"
#include "native/src/rest/compute_client.h"

namespace torvane::native {

// Looks each size up with a `machineTypes.get` of the Compute API through `client`, a few side
// by side. A type the API does not know is left out; any other failure ends the lookup.
MachineTypeFetcher machineTypesWithApi(const ComputeClient& client);

}  // namespace torvane::native
