// Which folders on show the transfer queue changed. A transfer done into a folder, or into a
// folder below it, has that folder listed again once no other transfer into it is still to run,
// so a drop of many files lists it once, when the last of them has landed.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/src/features/sftp/transfers/transfer_item.h"

namespace torvane::app::features::sftp {

class LandedTransfers {
 public:
  struct Relist {
    bool local = false;
    bool remote = false;
  };

  // What to list again now that the queue is `queue`, with `localFolder` on show in the local
  // pane (none in the classic layout) and `remoteFolder` in the browser.
  Relist take(const TransferQueueState& queue, const std::optional<std::string>& localFolder,
              const std::string& remoteFolder);

 private:
  // Whether a transfer done into `folder` on that side waits for its listing and none into it is
  // still to run; those transfers are then forgotten.
  bool settled(const TransferQueueState& queue, TransferDirection direction,
               const std::string& folder);

  std::map<uint32_t, TransferStatus> seen_;
  // Done since their folder was last listed.
  std::vector<TransferItem> landed_;
};

}  // namespace torvane::app::features::sftp
