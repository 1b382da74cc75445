/*
 * Builds the next browser state from the current one and a change. Path, files, loading flag and
 * search are replaced only when the change names them, while the error, operation text and
 * progress are always taken from the change.
 */
#include "app/src/features/sftp/browser/sftp_browser_state.h"

#include <utility>

namespace torvane::app::features::sftp {

SftpBrowserState SftpBrowserState::copyWith(SftpBrowserChange change) const {
  SftpBrowserState next = *this;
  if (change.currentPath) next.currentPath = std::move(*change.currentPath);
  if (change.files) next.files = std::move(*change.files);
  if (change.isLoading) next.isLoading = *change.isLoading;
  if (change.searchQuery) next.searchQuery = std::move(*change.searchQuery);
  // Unset means cleared; for example, a change naming only searchQuery keeps the files but hides
  // the banner.
  next.error = std::move(change.error);
  next.operationInProgress = std::move(change.operationInProgress);
  next.progress = change.progress;
  return next;
}

}  // namespace torvane::app::features::sftp
