#include <algorithm>

#include "native/generated/handlers.h"
#include "native/src/diagnostics/guest_agent.h"
#include "native/src/gcloud/cloud_names.h"
#include "native/src/gcloud/gcloud_cli.h"
#include "native/src/gcloud/json_fields.h"
#include "native/src/instances/instance_json.h"

namespace torvane::native::ops {
namespace {

std::optional<std::string> lastSegmentOf(const nlohmann::json& object, const char* key) {
  auto value = optionalText(object, key);
  if (!value || value->empty()) return std::nullopt;
  return lastPathSegment(*value);
}

NetworkInterface networkInterfaceFrom(const nlohmann::json& nic) {
  NetworkInterface result;
  result.network = lastSegmentOf(nic, "network").value_or("");
  result.subnetwork = lastSegmentOf(nic, "subnetwork");
  result.internalIp = optionalText(nic, "networkIP");
  for (const auto& access : arrayAt(nic, "accessConfigs")) {
    if (auto ip = optionalText(access, "natIP")) {
      result.externalIp = std::move(ip);
      result.tier = optionalText(access, "networkTier");
      break;
    }
  }
  return result;
}

DiskStatus diskFrom(const nlohmann::json& disk) {
  DiskStatus result;
  result.name = lastSegmentOf(disk, "source").value_or(textOr(disk, "deviceName"));
  result.type = optionalText(disk, "type");
  result.sizeGb = optionalUnsigned32(disk, "diskSizeGb");
  result.boot = flag(disk, "boot");
  result.autoDelete = flag(disk, "autoDelete");
  result.mode = textOr(disk, "mode");
  return result;
}

}  // namespace

VmDiagnostics getInstanceDiagnostics(const std::string& projectId, const std::string& zone,
                                     const std::string& instanceName) {
  requireInstance(projectId, zone, instanceName);
  const auto instance = gcloudJson({"compute", "instances", "describe", instanceName,
                                    "--zone=" + zone, "--project=" + projectId});
  requireInstanceResource(instance, "gcloud compute instances describe");
  VmDiagnostics result;
  result.instanceId() = textOr(instance, "id");
  result.projectId = projectId;
  result.zone = zone;
  result.status = textOr(instance, "status");
  result.lastStartTimestamp = optionalText(instance, "lastStartTimestamp");
  result.lastStopTimestamp = optionalText(instance, "lastStopTimestamp");
  // Only a running guest can report; asking a stopped VM costs a slow, certain failure.
  if (result.status == "RUNNING")
    result.guestAgent = guestAgentStatus(projectId, zone, instanceName);
  std::vector<NetworkInterface> interfaces;
  for (const auto& nic : arrayAt(instance, "networkInterfaces")) {
    interfaces.push_back(networkInterfaceFrom(nic));
  }
  result.networkInterfaces = wire::makeList(std::move(interfaces));
  std::vector<DiskStatus> disks;
  for (const auto& disk : arrayAt(instance, "disks")) disks.push_back(diskFrom(disk));
  result.disks = wire::makeList(std::move(disks));
  result.machineType = lastPathSegment(textOr(instance, "machineType"));
  result.labels = sortedLabels(instance);
  result.creationTimestamp = optionalText(instance, "creationTimestamp");
  return result;
}

}  // namespace torvane::native::ops
