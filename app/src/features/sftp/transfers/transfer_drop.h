// A drop of rows between the panes of a dual view turned into queue items: the names already at
// the destination or on their way there in the queue, the user's answer when top names clash, the
// folders to make, the items.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/src/features/sftp/transfers/remote_files.h"
#include "app/src/features/sftp/transfers/transfer_enqueue.h"
#include "platform/async/future.h"

namespace torvane::app::features::sftp {

struct DropHandling {
  std::shared_ptr<RemoteFiles> remote;
  // The user's answer when that many distinct top names already exist; none when the question
  // was dismissed.
  std::function<async::Future<std::optional<ConflictChoice>>(std::size_t clashing)> askConflict;
  std::function<bool()> viewShown;
  // The queue's items as they are now.
  std::function<std::vector<TransferItem>()> queued;
  std::function<void(std::vector<TransferItem>)> enqueue;
};

// Fails, before anything is made, when a source's relative path would lead outside the
// destination; fails as the listing of the destination or the making of a local folder fails.
// Remote folders that cannot be made are passed over.
async::Future<void> handleDrop(DropHandling handling, std::string destination,
                               TransferDirection direction, std::vector<SourceFile> sources);

}  // namespace torvane::app::features::sftp
