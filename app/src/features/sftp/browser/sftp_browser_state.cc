#include "app/src/features/sftp/browser/sftp_browser_state.h"

#include <utility>

#include "app/src/features/sftp/browser/search_match.h"

namespace torvane::app {

SftpBrowserState SftpBrowserState::copyWith(SftpBrowserChange change) const {
  SftpBrowserState next = *this;
  if (change.currentPath) next.currentPath = std::move(*change.currentPath);
  if (change.files) next.files = std::move(*change.files);
  if (change.isLoading) next.isLoading = *change.isLoading;
  if (change.searchQuery) next.searchQuery = std::move(*change.searchQuery);
  next.error = std::move(change.error);
  next.operationInProgress = std::move(change.operationInProgress);
  next.progress = change.progress;
  return next;
}

std::vector<RemoteFileEntry> SftpBrowserState::filteredFiles() const {
  if (searchQuery.empty()) return *files;
  const std::string query = foldedForSearch(searchQuery);
  std::vector<RemoteFileEntry> matching;
  for (const RemoteFileEntry& entry : *files) {
    if (foldedForSearch(entry.name).find(query) != std::string::npos) matching.push_back(entry);
  }
  return matching;
}

}  // namespace torvane::app
