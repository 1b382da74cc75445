// The size of a machine type: known from the name for custom types, looked up otherwise.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace torvane::native::instances {

struct MachineTypeSpec {
  uint32_t cpuCount = 0;
  uint32_t memoryMb = 0;

  bool operator==(const MachineTypeSpec&) const = default;
};

// "custom-4-16384", "n2-custom-8-32768", "n2-custom-2-4096-ext": the name carries the size.
std::optional<MachineTypeSpec> customMachineTypeSpec(const std::string& machineType);

// A machine type in a zone: (zone, type name).
using MachineTypeKey = std::pair<std::string, std::string>;

// Fetches the sizes of the given machine types of a project at once; keys it could not find are
// left out. Throws NativeErrorException when the lookup itself fails.
using MachineTypeFetcher = std::function<std::map<MachineTypeKey, MachineTypeSpec>(
    const std::string& projectId, const std::vector<MachineTypeKey>& keys)>;

// The sizes of `keys`, from the names of custom types, from what earlier lookups of this run
// found for the project, and from one call of `fetch` for the rest. A failed lookup leaves its
// sizes unknown and is tried again next time; a type the lookup did not find stays unknown for
// the run. Without a `fetch` only what is known already is given, and the rest left out.
std::map<MachineTypeKey, std::optional<MachineTypeSpec>> machineTypeSpecs(
    const std::string& projectId, const std::vector<MachineTypeKey>& keys,
    const MachineTypeFetcher& fetch);

// Whether a lookup of this run has already found (or not found) a machine type of the project.
bool anyMachineTypeKnownFor(const std::string& projectId);

}  // namespace torvane::native::instances
