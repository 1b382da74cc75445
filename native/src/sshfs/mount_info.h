// The kernel's list of mounts, as /proc/self/mountinfo gives it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace torvane::native::sshfs {

struct MountInfoEntry {
  std::string mountPoint;
  std::string fsType;  // such as "fuse.sshfs"
  std::string source;
  std::string options;       // of the mount point, such as "ro,nosuid,nodev"
  std::string superOptions;  // of the file system, such as "rw,user_id=1000,group_id=1000"

  bool operator==(const MountInfoEntry&) const = default;
};

// Parses the file's text (octal escapes such as "\040" for a space undone).
std::vector<MountInfoEntry> parseMountInfo(std::string_view text);

std::vector<MountInfoEntry> currentMounts();

// Whether an SSHFS file system is mounted on `mountPoint` right now.
bool sshfsMountedAt(const std::string& mountPoint);
// Whether anything is mounted on `mountPoint` right now.
bool anythingMountedAt(const std::string& mountPoint);

}  // namespace torvane::native::sshfs
