/*
 * Compares each queue snapshot with the statuses seen in the previous one, so a transfer is
 * collected in landed_ only on the snapshot where it first becomes done. For each side it then
 * asks settled() whether the folder on show has landed transfers and none still unfinished; only
 * then is it relisted and those transfers forgotten. Landed transfers into folders no longer on
 * show are dropped, so opening them later does not trigger a stale relist.
 */
#include "app/src/features/sftp/dual_view/landed_transfers.h"

#include <algorithm>

namespace torvane::app::features::sftp {
namespace {

// Where the transfer writes: the local file of a download, the remote one of an upload.
const std::string& targetOf(const TransferItem& item) {
  return item.direction == TransferDirection::download ? item.localPath : item.remotePath;
}

bool isWithin(const std::string& path, const std::string& folder) {
  // The added slash keeps "/a/bc" out of "/a/b"; for example, "/home/u/x/f" is within "/home/u",
  // and a folder of "/" is used unchanged.
  const std::string prefix = folder.ends_with('/') ? folder : folder + "/";
  return path.starts_with(prefix);
}

bool landsIn(const TransferItem& item, TransferDirection direction, const std::string& folder) {
  return item.direction == direction && isWithin(targetOf(item), folder);
}

}  // namespace

LandedTransfers::Relist LandedTransfers::take(const TransferQueueState& queue,
                                              const std::optional<std::string>& localFolder,
                                              const std::string& remoteFolder) {
  // The map is rebuilt from this snapshot alone, so ids that left the queue are forgotten, and a
  // transfer seen done last time is not collected twice.
  std::map<uint32_t, TransferStatus> seen;
  for (const TransferItem& item : queue.items) {
    const auto before = seen_.find(item.id);
    const bool wasDone = before != seen_.end() && before->second == TransferStatus::done;
    if (item.status == TransferStatus::done && !wasDone) landed_.push_back(item);
    seen[item.id] = item.status;
  }
  seen_ = std::move(seen);

  Relist relist;
  // The local side is checked only when the layout shows a local folder.
  relist.local = localFolder && settled(queue, TransferDirection::download, *localFolder);
  relist.remote = settled(queue, TransferDirection::upload, remoteFolder);
  // A folder not on show is listed anew when it is opened.
  std::erase_if(landed_, [&](const TransferItem& item) {
    return !(localFolder && landsIn(item, TransferDirection::download, *localFolder)) &&
           !landsIn(item, TransferDirection::upload, remoteFolder);
  });
  return relist;
}

bool LandedTransfers::settled(const TransferQueueState& queue, TransferDirection direction,
                              const std::string& folder) {
  const auto intoFolder = [&](const TransferItem& item) {
    return landsIn(item, direction, folder);
  };
  // With nothing landed in the folder there is nothing to relist, however busy the queue is.
  if (std::none_of(landed_.begin(), landed_.end(), intoFolder)) return false;
  const bool stillToRun =
      std::any_of(queue.items.begin(), queue.items.end(),
                  [&](const auto& item) { return intoFolder(item) && item.unfinished(); });
  if (stillToRun) return false;
  // Forgetting these transfers stops the next snapshot from relisting the folder again.
  std::erase_if(landed_, intoFolder);
  return true;
}

}  // namespace torvane::app::features::sftp
