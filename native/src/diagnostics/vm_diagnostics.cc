/*
 * Builds a diagnostics record for one VM from a single `gcloud compute instances describe` answer.
 * The VM's names pass requireInstance first, and the answer must pass requireInstanceResource.
 * Network interfaces and disks are mapped one JSON entry at a time by the two helpers, keeping the
 * instance's order. The guest agent is asked only when the describe answer says RUNNING, so any
 * other status leaves guestAgent unset.
 */
#include <algorithm>

#include "native/generated/handlers.h"
#include "native/src/diagnostics/guest_agent.h"
#include "native/src/gcloud/cloud_names.h"
#include "native/src/gcloud/gcloud_cli.h"
#include "native/src/gcloud/json_fields.h"
#include "native/src/instances/instance_json.h"

namespace torvane::native::ops {
namespace {

// A missing or empty field gives nullopt rather than an empty last segment, so each caller chooses
// its own fallback: the network falls back to "" while subnetwork stays unset.
std::optional<std::string> lastSegmentOf(const nlohmann::json& object, const char* key) {
  auto value = gcloud::optionalText(object, key);
  if (!value || value->empty()) return std::nullopt;
  return gcloud::lastPathSegment(*value);
}

NetworkInterface networkInterfaceFrom(const nlohmann::json& nic) {
  NetworkInterface result;
  result.network = lastSegmentOf(nic, "network").value_or("");
  result.subnetwork = lastSegmentOf(nic, "subnetwork");
  result.internalIp = gcloud::optionalText(nic, "networkIP");
  // Only the first access config that carries a natIP is used, and its tier is read from that same
  // entry. A NIC with no NAT address leaves both externalIp and tier unset.
  for (const auto& access : gcloud::arrayAt(nic, "accessConfigs")) {
    if (auto ip = gcloud::optionalText(access, "natIP")) {
      result.externalIp = std::move(ip);
      result.tier = gcloud::optionalText(access, "networkTier");
      break;
    }
  }
  return result;
}

DiskStatus diskFrom(const nlohmann::json& disk) {
  DiskStatus result;
  // The disk's name is the last segment of its source path. When source is absent or empty, the
  // deviceName field is used instead.
  result.name = lastSegmentOf(disk, "source").value_or(gcloud::textOr(disk, "deviceName"));
  result.type = gcloud::optionalText(disk, "type");
  result.sizeGb = gcloud::optionalUnsigned32(disk, "diskSizeGb");
  result.boot = gcloud::flag(disk, "boot");
  result.autoDelete = gcloud::flag(disk, "autoDelete");
  result.mode = gcloud::textOr(disk, "mode");
  return result;
}

}  // namespace

VmDiagnostics getInstanceDiagnostics(const std::string& projectId, const std::string& zone,
                                     const std::string& instanceName) {
  gcloud::requireInstance(projectId, zone, instanceName);
  const auto instance = gcloud::gcloudJson({"compute", "instances", "describe", instanceName,
                                            "--zone=" + zone, "--project=" + projectId});
  instances::requireInstanceResource(instance, "gcloud compute instances describe");
  VmDiagnostics result;
  result.instanceId() = gcloud::textOr(instance, "id");
  result.projectId = projectId;
  result.zone = zone;
  result.status = gcloud::textOr(instance, "status");
  result.lastStartTimestamp = gcloud::optionalText(instance, "lastStartTimestamp");
  result.lastStopTimestamp = gcloud::optionalText(instance, "lastStopTimestamp");
  // Only a running guest can report; asking a stopped VM costs a slow, certain failure.
  if (result.status == "RUNNING")
    result.guestAgent = diagnostics::guestAgentStatus(projectId, zone, instanceName);
  std::vector<NetworkInterface> interfaces;
  for (const auto& nic : gcloud::arrayAt(instance, "networkInterfaces")) {
    interfaces.push_back(networkInterfaceFrom(nic));
  }
  result.networkInterfaces = wire::makeList(std::move(interfaces));
  std::vector<DiskStatus> disks;
  for (const auto& disk : gcloud::arrayAt(instance, "disks")) disks.push_back(diskFrom(disk));
  result.disks = wire::makeList(std::move(disks));
  // Only the last path segment of the machine type is kept, the same reduction applied to network
  // and disk source paths above.
  result.machineType = gcloud::lastPathSegment(gcloud::textOr(instance, "machineType"));
  result.labels = gcloud::sortedLabels(instance);
  result.creationTimestamp = gcloud::optionalText(instance, "creationTimestamp");
  return result;
}

}  // namespace torvane::native::ops
