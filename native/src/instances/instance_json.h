// Turns a Compute Engine instance resource (the same JSON from the CLI and the REST API) into the
// records the application shows.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "native/src/instances/machine_type_spec.h"
#include "torvane/schema/records.h"

namespace torvane::native::instances {

// Throws NativeErrorException, a format error naming `source`, unless `resource` is an instance
// resource: an object with a name.
void requireInstanceResource(const nlohmann::json& resource, const std::string& source);

// cpuCount and memoryMb come from `spec`; every other field from the resource.
GcpInstance instanceFromJson(const nlohmann::json& instance,
                             const std::optional<MachineTypeSpec>& spec);

// instanceFromJson for each resource, looking up the machine type sizes once for all of them. A
// resource whose name or zone breaks the cloud's naming rules is left out (and logged): such a
// name could reach no command, and its bytes must not reach a screen.
std::vector<GcpInstance> instancesFromJson(const std::string& projectId,
                                           const std::vector<nlohmann::json>& resources,
                                           const MachineTypeFetcher& fetch);

// The one instance a describe printed; throws NativeErrorException naming `source` when its name
// or zone breaks the naming rules.
GcpInstance describedInstanceFromJson(const std::string& projectId, const nlohmann::json& resource,
                                      const MachineTypeFetcher& fetch, const std::string& source);

}  // namespace torvane::native::instances
