/*
 * Works out the CPU count and memory of machine types: custom type names are parsed directly, and
 * other types come from a lookup callback whose per-project results are cached in a process-wide
 * map behind one mutex. machineTypeSpecs resolves what it can under the lock from names and the
 * cache. It then releases the lock while the fetcher runs and retakes it to record every missing
 * key, either with a found size or with nullopt when the type was not found. A fetch that throws
 * leaves the cache untouched, so those keys are retried on a later call; anyMachineTypeKnownFor
 * reads the same map.
 */
#include "native/src/instances/machine_type_spec.h"

#include <mutex>
#include <regex>
#include <set>

#include "native/src/core/native_errors.h"
#include "native/src/logging/native_log.h"

namespace torvane::native::instances {
namespace {

// (project, (zone, type)): the sizes of a machine type never change, so what a lookup found
// holds for the life of the process.
using ProjectMachineType = std::pair<std::string, MachineTypeKey>;

std::mutex cacheMutex;
// A nullopt value records a type that a completed fetch did not return. Keys order by project
// first, so all entries of one project are adjacent.
std::map<ProjectMachineType, std::optional<MachineTypeSpec>> knownSpecs;

}  // namespace

std::optional<MachineTypeSpec> customMachineTypeSpec(const std::string& machineType) {
  static const std::regex rule("^(?:[a-z0-9]+-)?custom-([0-9]{1,4})-([0-9]{1,9})(?:-ext)?$");
  // The length first: the matcher recurses per character. Names have at most 63.
  std::smatch match;
  // For "n2-custom-8-32768" the groups are "8" and "32768", giving {8, 32768}; at most 9 digits
  // always fits a uint32_t, so stoul cannot overflow it.
  if (machineType.size() > 63 || !std::regex_match(machineType, match, rule)) return std::nullopt;
  return MachineTypeSpec{static_cast<uint32_t>(std::stoul(match[1])),
                         static_cast<uint32_t>(std::stoul(match[2]))};
}

bool anyMachineTypeKnownFor(const std::string& projectId) {
  std::lock_guard lock(cacheMutex);
  // lower_bound lands at or after the start of the project's entries, so checking the project of
  // the entry found tells whether the project has any entry at all.
  const auto first = knownSpecs.lower_bound({projectId, MachineTypeKey{}});
  return first != knownSpecs.end() && first->first.first == projectId;
}

std::map<MachineTypeKey, std::optional<MachineTypeSpec>> machineTypeSpecs(
    const std::string& projectId, const std::vector<MachineTypeKey>& keys,
    const MachineTypeFetcher& fetch) {
  std::map<MachineTypeKey, std::optional<MachineTypeSpec>> specs;
  std::set<MachineTypeKey> missing;
  {
    std::lock_guard lock(cacheMutex);
    for (const auto& key : keys) {
      // A key repeated in `keys` is resolved and fetched only once.
      if (specs.contains(key)) continue;
      if (auto custom = customMachineTypeSpec(key.second)) {
        specs[key] = custom;
      } else if (const auto known = knownSpecs.find({projectId, key}); known != knownSpecs.end()) {
        specs[key] = known->second;
      } else {
        missing.insert(key);
      }
    }
  }
  // Without a fetcher, uncached non-custom keys are absent from the result rather than mapped to
  // nullopt.
  if (missing.empty() || !fetch) return specs;
  std::map<MachineTypeKey, MachineTypeSpec> fetched;
  try {
    fetched = fetch(projectId, {missing.begin(), missing.end()});
  } catch (const core::NativeErrorException& e) {
    logging::logWarning(std::string("Machine type sizes unavailable: ") + e.what());
    // Unknown for this call only: nothing is written to knownSpecs, so the next call fetches these
    // keys again.
    for (const auto& key : missing) specs[key] = std::nullopt;
    return specs;
  }
  // The lock is retaken only after the fetch; a concurrent caller may have fetched the same keys
  // meanwhile, and this assignment simply overwrites its entries.
  std::lock_guard lock(cacheMutex);
  for (const auto& key : missing) {
    const auto found = fetched.find(key);
    const auto spec = found == fetched.end() ? std::nullopt : std::optional(found->second);
    knownSpecs[{projectId, key}] = spec;
    specs[key] = spec;
  }
  return specs;
}

}  // namespace torvane::native::instances
