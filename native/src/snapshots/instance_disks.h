// The disks attached to an instance, as the snapshot operations need them.
#pragma once

#include <string>
#include <vector>

namespace torvane::native::snapshots {

struct AttachedDisk {
  std::string name;
  // "projects/P/zones/Z/disks/NAME" (or ".../regions/R/..."), the part of the disk's URL that
  // identifies it whatever host and API version the URL names.
  std::string resourcePath;
  bool boot = false;
};

// The disks attached to an instance (`gcloud compute instances describe`); NativeErrorException
// when a disk's name breaks the cloud's naming rule.
std::vector<AttachedDisk> attachedDisks(const std::string& projectId, const std::string& zone,
                                        const std::string& instanceName);

// The name of the instance's boot disk; NativeErrorException when it has none.
std::string bootDiskName(const std::string& projectId, const std::string& zone,
                         const std::string& instanceName);

}  // namespace torvane::native::snapshots
