#include "app/src/state/instances/machine_type_sizes.h"

#include <exception>
#include <set>
#include <utility>

#include "app/src/bridge/api/api.h"
#include "platform/async/failure.h"
#include "platform/sys/debug_log.h"

namespace torvane::app::state {
namespace {

bool sized(const GcpInstance& instance) {
  return instance.cpuCount && instance.memoryMb;
}

async::Future<std::vector<MachineTypeSize>> lookUp(std::string projectId,
                                                   std::vector<wire::StringPair> machineTypes) {
  try {
    const wire::List<MachineTypeSize> sizes =
        co_await bridge::machineTypeSizes(projectId, wire::makeList(std::move(machineTypes)));
    co_return sizes ? *sizes : std::vector<MachineTypeSize>{};
  } catch (...) {
    sys::debugLog("Machine type sizes of " + projectId +
                  " unavailable: " + async::printedForm(std::current_exception()));
  }
  co_return std::vector<MachineTypeSize>{};
}

}  // namespace

async::Future<std::vector<MachineTypeSize>> missingMachineTypeSizes(
    const std::string& projectId, const std::vector<GcpInstance>& instances) {
  std::set<wire::StringPair> missing;
  for (const GcpInstance& instance : instances) {
    if (!sized(instance) && !instance.zone.empty() && !instance.machineType.empty()) {
      missing.emplace(instance.zone, instance.machineType);
    }
  }
  if (missing.empty()) return async::Future<std::vector<MachineTypeSize>>::ready({});
  return lookUp(projectId, {missing.begin(), missing.end()});
}

std::vector<GcpInstance> withMachineTypeSizes(std::vector<GcpInstance> instances,
                                              const std::vector<MachineTypeSize>& sizes) {
  for (GcpInstance& instance : instances) {
    if (sized(instance)) continue;
    for (const MachineTypeSize& size : sizes) {
      if (size.zone == instance.zone && size.machineType == instance.machineType) {
        instance.cpuCount = size.cpuCount;
        instance.memoryMb = size.memoryMb;
      }
    }
  }
  return instances;
}

}  // namespace torvane::app::state
