// The source name each mount carries in the kernel's mount list (sshfs's fsname): which run made
// it, for which VM, through which tunnel port, as which user, of which directory. It lets a later
// run find the mounts of a run that was killed, and take them over.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace torvane::native::sshfs {

struct MountSource {
  std::string runTag;  // run_identity.h
  std::string projectId;
  std::string zone;
  std::string instanceName;
  uint16_t tunnelPort = 0;
  std::string username;
  std::string remotePath;

  bool operator==(const MountSource&) const = default;
};

// "torvane:<run>:<project>/<zone>/<instance>:<port>:<user>@<remote path>". The names hold no ":"
// nor "/" (they are checked first) and the user no "@", so only the path may hold anything else.
std::string formatMountSource(const MountSource& source);

// None for a source that is not one of ours.
std::optional<MountSource> parseMountSource(std::string_view text);

}  // namespace torvane::native::sshfs
