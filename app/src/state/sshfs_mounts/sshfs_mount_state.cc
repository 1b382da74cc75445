/*
 * Builds a changed copy: the list, status and loading flag change only when given, both texts are
 * always replaced, and the status check's failure is carried over untouched.
 */
#include "app/src/state/sshfs_mounts/sshfs_mount_state.h"

#include <utility>

namespace torvane::app::state {

SshfsMountState SshfsMountState::copyWith(Change change) const {
  SshfsMountState next = *this;
  if (change.activeMounts) next.activeMounts = std::move(*change.activeMounts);
  if (change.status) next.status = std::move(*change.status);
  if (change.isLoading) next.isLoading = *change.isLoading;
  next.error = std::move(change.error);
  next.successMessage = std::move(change.successMessage);
  return next;
}

}  // namespace torvane::app::state
