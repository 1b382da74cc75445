#include <chrono>
#include <set>

#include "native/generated/handlers.h"
#include "native/src/core/native_errors.h"
#include "native/src/gcloud/cloud_names.h"
#include "native/src/gcloud/gcloud_cli.h"
#include "native/src/gcloud/json_fields.h"
#include "native/src/snapshots/instance_disks.h"

namespace torvane::native::ops {
namespace {

// Deleting a snapshot and creating a disk from one wait for the cloud's operation.
constexpr auto kDiskOperationTimeout = std::chrono::minutes(10);
// The API's own limit on a snapshot's description.
constexpr size_t kMaxDescriptionBytes = 2048;

// Only a snapshot of one of the VM's disks is listed, so its source disk's name is one that
// attachedDisks checked.
GcpSnapshot snapshotFrom(const nlohmann::json& snapshot) {
  return GcpSnapshot{gcloud::textOr(snapshot, "name"),
                     gcloud::textOr(snapshot, "status"),
                     gcloud::textOr(snapshot, "creationTimestamp"),
                     gcloud::lastPathSegment(gcloud::textOr(snapshot, "sourceDisk")),
                     gcloud::optionalUnsigned(snapshot, "diskSizeGb").value_or(0),
                     gcloud::optionalUnsigned(snapshot, "storageBytes").value_or(0),
                     gcloud::textOr(snapshot, "description")};
}

}  // namespace

wire::List<GcpSnapshot> listSnapshots(const std::string& projectId, const std::string& zone,
                                      const std::string& instanceName) {
  gcloud::requireInstance(projectId, zone, instanceName);
  std::set<std::string> diskPaths;
  std::string diskAlternatives;
  for (const auto& disk : snapshots::attachedDisks(projectId, zone, instanceName)) {
    diskPaths.insert(disk.resourcePath);
    diskAlternatives += (diskAlternatives.empty() ? "" : "|") + disk.name;
  }
  std::vector<GcpSnapshot> snapshots;
  if (diskPaths.empty()) return wire::makeList(std::move(snapshots));
  // Quoted: unquoted, the CLI's filter language reads the parentheses as its own and matches
  // nothing. The filter only trims what the CLI prints; the match on the disk's full path below
  // decides, so that a disk of the same name in another zone does not count.
  const auto listed =
      gcloud::gcloudJson({"compute", "snapshots", "list", "--project=" + projectId,
                          "--filter=sourceDisk~\"/disks/(" + diskAlternatives + ")$\""});
  if (listed.is_array()) {
    for (const auto& snapshot : listed) {
      if (diskPaths.contains(gcloud::resourcePath(gcloud::textOr(snapshot, "sourceDisk")))) {
        snapshots.push_back(snapshotFrom(snapshot));
      }
    }
  }
  return wire::makeList(std::move(snapshots));
}

void createSnapshot(const std::string& projectId, const std::string& zone,
                    const std::string& instanceName, const std::string& snapshotName,
                    const std::string& description) {
  gcloud::requireInstance(projectId, zone, instanceName);
  gcloud::requireResourceName("snapshot name", snapshotName);
  if (description.size() > kMaxDescriptionBytes) {
    throw core::NativeErrorException("Invalid snapshot description: at most " +
                                     std::to_string(kMaxDescriptionBytes) + " bytes");
  }
  const auto disk = snapshots::bootDiskName(projectId, zone, instanceName);
  std::vector<std::string> args{"compute",
                                "disks",
                                "snapshot",
                                disk,
                                "--snapshot-names=" + snapshotName,
                                "--zone=" + zone,
                                "--project=" + projectId};
  if (!description.empty()) args.push_back("--description=" + description);
  // Requested, not awaited: the snapshot shows up as CREATING and becomes READY in minutes.
  args.push_back("--async");
  gcloud::gcloudText(args);
}

void deleteSnapshot(const std::string& projectId, const std::string& snapshotName) {
  gcloud::requireProjectId(projectId);
  gcloud::requireResourceName("snapshot name", snapshotName);
  gcloud::gcloudText({"compute", "snapshots", "delete", snapshotName, "--project=" + projectId},
                     kDiskOperationTimeout);
}

void createDiskFromSnapshot(const std::string& projectId, const std::string& zone,
                            const std::string& snapshotName, const std::string& diskName) {
  gcloud::requireProjectId(projectId);
  gcloud::requireZone(zone);
  gcloud::requireResourceName("snapshot name", snapshotName);
  gcloud::requireResourceName("disk name", diskName);
  gcloud::gcloudText({"compute", "disks", "create", diskName, "--source-snapshot=" + snapshotName,
                      "--zone=" + zone, "--project=" + projectId},
                     kDiskOperationTimeout);
}

std::string getBootDiskName(const std::string& projectId, const std::string& zone,
                            const std::string& instanceName) {
  gcloud::requireInstance(projectId, zone, instanceName);
  return snapshots::bootDiskName(projectId, zone, instanceName);
}

}  // namespace torvane::native::ops
