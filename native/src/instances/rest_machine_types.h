// The sizes of machine types, looked up through the Compute API.
#pragma once

#include "native/src/instances/machine_type_spec.h"
#include "native/src/rest/compute_client.h"

namespace torvane::native::instances {

// Looks the sizes up with one `machineTypes.list` of the Compute API per zone through `client`,
// filtered to the zone's types, a few zones side by side. A type or zone the API does not know
// is left out; any other failure ends the lookup.
MachineTypeFetcher machineTypesWithApi(const rest::ComputeClient& client);

}  // namespace torvane::native::instances
