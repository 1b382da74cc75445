#include "native/src/snapshots/instance_disks.h"

#include "native/src/core/native_errors.h"
#include "native/src/gcloud/cloud_names.h"
#include "native/src/gcloud/gcloud_cli.h"
#include "native/src/gcloud/json_fields.h"

namespace torvane::native::snapshots {

std::vector<AttachedDisk> attachedDisks(const std::string& projectId, const std::string& zone,
                                        const std::string& instanceName) {
  const auto instance = gcloud::gcloudJson({"compute", "instances", "describe", instanceName,
                                            "--zone=" + zone, "--project=" + projectId});
  std::vector<AttachedDisk> disks;
  for (const auto& disk : gcloud::arrayAt(instance, "disks")) {
    const auto source = gcloud::textOr(disk, "source");
    if (source.empty()) continue;
    // A disk's name goes into commands and filters, and the restore commands handed to the user:
    // one that breaks the cloud's naming rule is said rather than used.
    const std::string name = gcloud::lastPathSegment(source);
    gcloud::requireResourceName("disk name", name);
    disks.push_back({name, gcloud::resourcePath(source), gcloud::flag(disk, "boot")});
  }
  return disks;
}

std::string bootDiskName(const std::string& projectId, const std::string& zone,
                         const std::string& instanceName) {
  for (const auto& disk : attachedDisks(projectId, zone, instanceName)) {
    if (disk.boot) return disk.name;
  }
  throw core::NativeErrorException("NOT_FOUND: instance " + instanceName + " has no boot disk");
}

}  // namespace torvane::native::snapshots
