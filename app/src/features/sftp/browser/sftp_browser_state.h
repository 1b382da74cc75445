// What one remote browser shows: the folder, its listing, the search, and the one slot of the
// operation under way.
#pragma once

#include <optional>
#include <string>

#include "torvane/schema/records_sftp.h"
#include "torvane/schema/wire.h"

namespace torvane::app::features::sftp {

// The fields a change names. The error, the operation text and the progress become none when a
// change does not name them, so that any other change also clears the banner and the status row.
struct SftpBrowserChange {
  std::optional<std::string> currentPath = std::nullopt;
  std::optional<wire::List<RemoteFileEntry>> files = std::nullopt;
  std::optional<bool> isLoading = std::nullopt;
  std::optional<std::string> error = std::nullopt;
  std::optional<std::string> operationInProgress = std::nullopt;
  // 0 to 1; none while the fraction is unknown.
  std::optional<double> progress = std::nullopt;
  std::optional<std::string> searchQuery = std::nullopt;
};

struct SftpBrowserState {
  // The folder whose listing `files` holds.
  std::string currentPath = "/home";
  // In the native core's order, neither sorted nor filtered.
  wire::List<RemoteFileEntry> files = wire::makeList<RemoteFileEntry>();
  // A folder listing is under way.
  bool isLoading = false;
  std::optional<std::string> error;
  std::optional<std::string> operationInProgress;
  std::optional<double> progress;
  std::string searchQuery;

  SftpBrowserState copyWith(SftpBrowserChange change) const;

  bool operator==(const SftpBrowserState&) const = default;
};

}  // namespace torvane::app::features::sftp
