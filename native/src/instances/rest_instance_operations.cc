// The REST variant of the instance operations: the Compute Engine v1 API called directly.
#include "native/generated/handlers.h"
#include "native/src/core/freed_memory.h"
#include "native/src/core/native_errors.h"
#include "native/src/gcloud/cloud_names.h"
#include "native/src/gcloud/json_fields.h"
#include "native/src/instances/instance_json.h"
#include "native/src/instances/rest_machine_types.h"
#include "native/src/rest/compute_client.h"
#include "native/src/rest/zone_operation.h"

namespace torvane::native::ops {
namespace {

// A safety bound on pagination: far beyond any project's instance count at 500 per page.
constexpr int kMaxPages = 1000;

// For example, project p, zone us-central1-a and instance vm-1 give
// "projects/p/zones/us-central1-a/instances/vm-1".
std::string instancePath(const std::string& projectId, const std::string& zone,
                         const std::string& instanceName) {
  return "projects/" + projectId + "/zones/" + zone + "/instances/" + instanceName;
}

// `verb` serves both as the last URL segment (".../instances/vm-1/stop") and in the description of
// the wait; the names are validated before they enter the path, and the call returns only once
// waitForZoneOperation does.
void changePowerState(const char* verb, const std::string& projectId, const std::string& zone,
                      const std::string& instanceName) {
  gcloud::requireInstance(projectId, zone, instanceName);
  const rest::ComputeClient client;
  const auto operation = client.post(instancePath(projectId, zone, instanceName) + "/" + verb);
  rest::waitForZoneOperation(client, projectId, zone, operation,
                             std::string(verb) + " of instance " + instanceName);
}

// Gathers every instance of every zone through the aggregated list, 500 per page, following
// nextPageToken until it is empty or kMaxPages pages were read. All raw resources are collected
// first so instancesFromJson can size their machine types in one pass with the API fetcher.
std::vector<GcpInstanceClientLib> listedInstances(const std::string& projectId) {
  const rest::ComputeClient client;
  std::vector<nlohmann::json> resources;
  std::string pageToken;
  for (int page = 0; page < kMaxPages; ++page) {
    rest::QueryParameters query{{"maxResults", "500"}};
    if (!pageToken.empty()) query.emplace_back("pageToken", pageToken);
    const auto answer = client.get("projects/" + projectId + "/aggregated/instances", query);
    // `items` maps each scope to its resources; a page whose `items` is missing or not an object
    // adds nothing.
    if (const auto items = answer.find("items"); items != answer.end() && items->is_object()) {
      for (const auto& [scope, scoped] : items->items()) {
        for (const auto& instance : gcloud::arrayAt(scoped, "instances"))
          resources.push_back(instance);
      }
    }
    // An empty token marks the last page.
    pageToken = gcloud::textOr(answer, "nextPageToken");
    if (pageToken.empty()) break;
  }
  std::vector<GcpInstanceClientLib> instances;
  for (const auto& instance :
       instances::instancesFromJson(projectId, resources, instances::machineTypesWithApi(client))) {
    instances.push_back(toGcpInstanceClientLib(instance));
  }
  return instances;
}

}  // namespace

wire::List<GcpInstanceClientLib> listInstancesClientLib(const std::string& projectId) {
  // The project id is checked before any request is sent.
  gcloud::requireProjectId(projectId);
  auto instances = listedInstances(projectId);
  // The listing's documents are gone by now.
  core::returnFreedMemory();
  return wire::makeList(std::move(instances));
}

GcpInstanceClientLib getInstanceClientLib(const std::string& projectId, const std::string& zone,
                                          const std::string& instanceName) {
  gcloud::requireInstance(projectId, zone, instanceName);
  const rest::ComputeClient client;
  // A single GET of the instance; the last argument names where the description came from.
  const auto resource = client.get(instancePath(projectId, zone, instanceName));
  return toGcpInstanceClientLib(instances::describedInstanceFromJson(
      projectId, resource, instances::machineTypesWithApi(client), "the Compute Engine API"));
}

// All five power operations share changePowerState and differ only in the verb.
void startInstanceClientLib(const std::string& projectId, const std::string& zone,
                            const std::string& instanceName) {
  changePowerState("start", projectId, zone, instanceName);
}

void stopInstanceClientLib(const std::string& projectId, const std::string& zone,
                           const std::string& instanceName) {
  changePowerState("stop", projectId, zone, instanceName);
}

void suspendInstanceClientLib(const std::string& projectId, const std::string& zone,
                              const std::string& instanceName) {
  changePowerState("suspend", projectId, zone, instanceName);
}

void resumeInstanceClientLib(const std::string& projectId, const std::string& zone,
                             const std::string& instanceName) {
  changePowerState("resume", projectId, zone, instanceName);
}

void resetInstanceClientLib(const std::string& projectId, const std::string& zone,
                            const std::string& instanceName) {
  changePowerState("reset", projectId, zone, instanceName);
}

}  // namespace torvane::native::ops
