// Making and ending the SSHFS mounts of VMs, through this process's tunnels to their port 22.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "torvane/schema/records.h"

namespace torvane::native::sshfs {

struct SshfsMountRequest {
  std::string projectId;
  std::string zone;
  std::string instanceName;
  std::string username;
  std::string remotePath;
  std::string localPath;
  uint16_t tunnelPort = 0;
  SshfsMountOptions options;
};

// Takes into the table the mounts that runs of ours which have ended (a killed program) left in
// the kernel's mount list, so that they are listed and can be unmounted. Every operation below
// does this first.
void adoptLeftoverMounts();

// Never throws: a failed mount comes back with success false and the reason.
MountResult mountSshfs(const SshfsMountRequest& request);
// Only mounts of the table are unmounted; a stale one lazily. Never throws.
UnmountResult unmountSshfs(const std::string& mountPoint, bool lazy);
// The table, checked against the kernel's list: mounts that are gone are dropped, and those
// whose tunnel has ended are marked stale.
std::vector<SshfsMount> refreshSshfsMounts();

}  // namespace torvane::native::sshfs
