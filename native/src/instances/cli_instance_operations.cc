// The CLI variant of the instance operations: each runs one gcloud command, which waits for the
// cloud's operation to finish before it exits.
#include <chrono>

#include "native/generated/handlers.h"
#include "native/src/core/freed_memory.h"
#include "native/src/core/native_errors.h"
#include "native/src/gcloud/cloud_names.h"
#include "native/src/gcloud/gcloud_cli.h"
#include "native/src/instances/cli_machine_types.h"
#include "native/src/instances/instance_json.h"
#include "native/src/rest/access_token.h"

namespace torvane::native::ops {
namespace {

// A stop waits for the guest to shut down, a start for capacity: minutes, not seconds.
constexpr auto kLifecycleTimeout = std::chrono::minutes(10);

void changePowerState(const char* verb, const std::string& projectId, const std::string& zone,
                      const std::string& instanceName) {
  gcloud::requireInstance(projectId, zone, instanceName);
  gcloud::gcloudText(
      {"compute", "instances", verb, instanceName, "--zone=" + zone, "--project=" + projectId},
      kLifecycleTimeout);
}

// The rows are shown as soon as the listing answers: sizes come with it only when an earlier
// lookup knows them, the rest through machineTypeSizes afterwards.
std::vector<GcpInstance> listedInstances(const std::string& projectId) {
  // A project listed for the first time has machine types to look up next, which takes a token:
  // it is read while the list runs.
  if (!instances::anyMachineTypeKnownFor(projectId)) rest::readAccessTokenAhead();
  const auto listed =
      gcloud::gcloudJson({"compute", "instances", "list", "--project=" + projectId});
  if (!listed.is_array()) {
    throw core::NativeErrorException("gcloud compute instances list printed " +
                                     std::string(listed.type_name()) + ", not a list of instances");
  }
  std::vector<nlohmann::json> resources;
  for (const auto& resource : listed) {
    instances::requireInstanceResource(resource, "gcloud compute instances list");
    resources.push_back(resource);
  }
  return instances::instancesFromJson(projectId, resources, nullptr);
}

}  // namespace

wire::List<GcpInstance> listInstances(const std::string& projectId) {
  gcloud::requireProjectId(projectId);
  auto instances = listedInstances(projectId);
  // The listing's documents are gone by now.
  core::returnFreedMemory();
  return wire::makeList(std::move(instances));
}

wire::List<MachineTypeSize> machineTypeSizes(const std::string& projectId,
                                             const wire::List<wire::StringPair>& machineTypes) {
  gcloud::requireProjectId(projectId);
  std::vector<instances::MachineTypeKey> keys;
  if (machineTypes) {
    for (const auto& [zone, type] : *machineTypes) {
      gcloud::requireZone(zone);
      gcloud::requireResourceName("machine type", type);
      keys.emplace_back(zone, type);
    }
  }
  std::vector<MachineTypeSize> sizes;
  for (const auto& [key, spec] :
       instances::machineTypeSpecs(projectId, keys, instances::fetchMachineTypesApiFirst)) {
    if (spec) sizes.push_back({key.first, key.second, spec->cpuCount, spec->memoryMb});
  }
  return wire::makeList(std::move(sizes));
}

GcpInstance getInstanceGcloud(const std::string& projectId, const std::string& zone,
                              const std::string& instanceName) {
  gcloud::requireInstance(projectId, zone, instanceName);
  const auto resource = gcloud::gcloudJson({"compute", "instances", "describe", instanceName,
                                            "--zone=" + zone, "--project=" + projectId});
  instances::requireInstanceResource(resource, "gcloud compute instances describe");
  return instances::describedInstanceFromJson(projectId, resource,
                                              instances::fetchMachineTypesApiFirst,
                                              "gcloud compute instances describe");
}

void startInstance(const std::string& projectId, const std::string& zone,
                   const std::string& instanceName) {
  changePowerState("start", projectId, zone, instanceName);
}

void stopInstance(const std::string& projectId, const std::string& zone,
                  const std::string& instanceName) {
  changePowerState("stop", projectId, zone, instanceName);
}

void suspendInstance(const std::string& projectId, const std::string& zone,
                     const std::string& instanceName) {
  changePowerState("suspend", projectId, zone, instanceName);
}

void resumeInstance(const std::string& projectId, const std::string& zone,
                    const std::string& instanceName) {
  changePowerState("resume", projectId, zone, instanceName);
}

void resetInstance(const std::string& projectId, const std::string& zone,
                   const std::string& instanceName) {
  changePowerState("reset", projectId, zone, instanceName);
}

}  // namespace torvane::native::ops
