// What the SSHFS tool knows: the mounts the native core last reported, whether SSHFS can be used
// here, and how the last action went.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/src/bridge/api/sshfs_mount.h"

namespace torvane::app::state {

struct SshfsMountState {
  // In the native core's order.
  std::vector<SshfsMount> activeMounts;
  std::optional<SshfsStatus> status;
  // A mount, unmount or unmount-all is under way.
  bool isLoading = false;
  std::optional<std::string> error;
  std::optional<std::string> successMessage;
  // Why the last status check failed, until a later check succeeds: it tells why SSHFS cannot be
  // used, so no other update clears it.
  std::optional<std::string> statusCheckFailure;

  // What a copy changes: the list, the status and the flag stay when not given; the two texts
  // become what is given, so a copy that names neither clears both. The status check's failure
  // is not a copy's to change.
  struct Change {
    std::optional<std::vector<SshfsMount>> activeMounts = std::nullopt;
    std::optional<SshfsStatus> status = std::nullopt;
    std::optional<bool> isLoading = std::nullopt;
    std::optional<std::string> error = std::nullopt;
    std::optional<std::string> successMessage = std::nullopt;
  };
  SshfsMountState copyWith(Change change) const;

  bool operator==(const SshfsMountState&) const = default;
};

}  // namespace torvane::app::state
