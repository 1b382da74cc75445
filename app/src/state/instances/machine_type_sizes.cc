/*
 * Finds the instances of a listing that lack a CPU count or memory size, asks the bridge once for
 * the sizes of their distinct zone and machine type pairs, and merges the answer into a copy of
 * the list. missingMachineTypeSizes collects the pairs, and lookUp races the bridge call against a
 * timer on the given clock. Whichever side ends first completes a shared completer, and the other
 * side finds it completed and does nothing. The caller then applies withMachineTypeSizes to
 * whatever list it holds by then.
 */
#include "app/src/state/instances/machine_type_sizes.h"

#include <exception>
#include <memory>
#include <set>
#include <utility>

#include "app/src/bridge/api/api.h"
#include "platform/async/failure.h"
#include "platform/sys/debug_log.h"

namespace torvane::app::state {
namespace {

// An instance with only one of the two counts set is still unsized, so the lookup fills both.
bool sized(const GcpInstance& instance) {
  return instance.cpuCount && instance.memoryMb;
}

using Sizes = std::vector<MachineTypeSize>;

// The lookup's answer, or none once the bound has passed without one.
async::Future<Sizes> lookUp(async::Clock& clock, std::string projectId,
                            std::vector<wire::StringPair> machineTypes) {
  // Shared through a shared_ptr by the timer callback and the bridge continuation, so it lives
  // until both have run or been dropped.
  struct Race {
    async::Completer<Sizes> ended;
    async::Timer bound;
  };
  auto race = std::make_shared<Race>();
  race->bound = clock.startTimer(
      kMachineTypeSizesBound,
      [race, projectId] {
        // The answer already came, so the timeout has nothing to decide.
        if (race->ended.isCompleted()) return;
        sys::debugLog("Machine type sizes of " + projectId + " unavailable: no answer within " +
                      std::to_string(kMachineTypeSizesBound.count()) + " s");
        race->ended.complete({});
        // The timer is reset on both paths once the race is decided.
        race->bound.reset();
      },
      false);
  bridge::machineTypeSizes(projectId, wire::makeList(std::move(machineTypes)))
      .then([race, projectId](const async::Future<wire::List<MachineTypeSize>>& answer) {
        // Any answer, early or late, stops the timer.
        race->bound.reset();
        // An answer after the timeout is dropped, because the caller already received empty sizes.
        if (race->ended.isCompleted()) return;
        if (answer.hasError()) {
          sys::debugLog("Machine type sizes of " + projectId +
                        " unavailable: " + async::printedForm(answer.error()));
          race->ended.complete({});
          return;
        }
        const wire::List<MachineTypeSize>& sizes = answer.value();
        // A null list counts as no sizes.
        race->ended.complete(sizes ? *sizes : Sizes{});
      });
  return race->ended.future();
}

}  // namespace

async::Future<std::vector<MachineTypeSize>> missingMachineTypeSizes(
    async::Clock& clock, const std::string& projectId, const std::vector<GcpInstance>& instances) {
  // The set removes duplicates, so three unsized instances with the same zone and machine type
  // yield one pair in the request.
  std::set<wire::StringPair> missing;
  for (const GcpInstance& instance : instances) {
    // Without a zone or a machine type there is nothing to look up, so the instance stays unsized.
    if (!sized(instance) && !instance.zone.empty() && !instance.machineType.empty()) {
      missing.emplace(instance.zone, instance.machineType);
    }
  }
  // No bridge call and no timer are started when nothing is missing.
  if (missing.empty()) return async::Future<std::vector<MachineTypeSize>>::ready({});
  return lookUp(clock, projectId, {missing.begin(), missing.end()});
}

std::vector<GcpInstance> withMachineTypeSizes(std::vector<GcpInstance> instances,
                                              const std::vector<MachineTypeSize>& sizes) {
  for (GcpInstance& instance : instances) {
    // Sized instances keep their counts even when `sizes` lists their type.
    if (sized(instance)) continue;
    for (const MachineTypeSize& size : sizes) {
      // If several entries match, the last one wins.
      if (size.zone == instance.zone && size.machineType == instance.machineType) {
        instance.cpuCount = size.cpuCount;
        instance.memoryMb = size.memoryMb;
      }
    }
  }
  return instances;
}

}  // namespace torvane::app::state
