#include "native/src/instances/rest_machine_types.h"

#include <algorithm>
#include <future>

#include "native/src/core/native_errors.h"
#include "native/src/gcloud/cloud_names.h"
#include "native/src/gcloud/json_fields.h"

namespace torvane::native {
namespace {

// Requests at once: a project's instances use a handful of types, each an answer of ~100 ms.
constexpr size_t kLookupsAtOnce = 8;

std::optional<MachineTypeSpec> lookUp(const ComputeClient& client, const std::string& projectId,
                                      const MachineTypeKey& key) {
  nlohmann::json type;
  try {
    type =
        client.get("projects/" + projectId + "/zones/" + key.first + "/machineTypes/" + key.second);
  } catch (const NativeErrorException& e) {
    if (std::string(e.what()).starts_with("404")) return std::nullopt;
    throw;
  }
  const auto cpus = optionalUnsigned32(type, "guestCpus");
  const auto memory = optionalUnsigned32(type, "memoryMb");
  if (!cpus || !memory) return std::nullopt;
  return MachineTypeSpec{*cpus, *memory};
}

}  // namespace

MachineTypeFetcher machineTypesWithApi(const ComputeClient& client) {
  return [&client](const std::string& projectId, const std::vector<MachineTypeKey>& keys) {
    // The names come from the cloud's own answer, but they become part of a URL.
    for (const auto& [zone, type] : keys) {
      requireZone(zone);
      requireResourceName("machine type", type);
    }
    std::map<MachineTypeKey, MachineTypeSpec> specs;
    for (size_t first = 0; first < keys.size(); first += kLookupsAtOnce) {
      const size_t end = std::min(keys.size(), first + kLookupsAtOnce);
      std::vector<std::future<std::optional<MachineTypeSpec>>> lookups;
      for (size_t i = first; i < end; ++i) {
        lookups.push_back(std::async(std::launch::async, lookUp, std::cref(client),
                                     std::cref(projectId), std::cref(keys[i])));
      }
      // Every request ends before the first failure leaves, so none outlives the client.
      for (auto& lookup : lookups) lookup.wait();
      for (size_t i = first; i < end; ++i) {
        if (auto spec = lookups[i - first].get()) specs[keys[i]] = *spec;
      }
    }
    return specs;
  };
}

}  // namespace torvane::native
