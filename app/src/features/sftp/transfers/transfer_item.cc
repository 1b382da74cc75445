/*
 * Gives the enums their printed forms and builds changed copies of a queue item or queue state,
 * leaving the original as it was.
 */
#include "app/src/features/sftp/transfers/transfer_item.h"

#include <utility>

namespace torvane::app::features::sftp {

std::string printed(TransferDirection direction) {
  return direction == TransferDirection::upload ? "TransferDirection.upload"
                                                : "TransferDirection.download";
}

std::string printed(TransferStatus status) {
  switch (status) {
    case TransferStatus::queued:
      return "TransferStatus.queued";
    case TransferStatus::active:
      return "TransferStatus.active";
    case TransferStatus::done:
      return "TransferStatus.done";
    case TransferStatus::failed:
      return "TransferStatus.failed";
    case TransferStatus::cancelled:
      return "TransferStatus.cancelled";
  }
  // Reached only for a value outside the enumerators.
  return "TransferStatus.unknown";
}

TransferItem TransferItem::copyWith(std::optional<TransferStatus> newStatus,
                                    std::optional<int64_t> newTransferred,
                                    std::optional<std::string> newError) const {
  TransferItem copy = *this;
  if (newStatus) copy.status = *newStatus;
  if (newTransferred) copy.transferred = *newTransferred;
  // An empty newError means "keep", so copyWith can replace an error but never clear one.
  if (newError) copy.error = std::move(newError);
  return copy;
}

TransferQueueState TransferQueueState::copyWith(std::vector<TransferItem> newItems) const {
  // The current items play no part: the copy holds only the new ones.
  return TransferQueueState{std::move(newItems)};
}

}  // namespace torvane::app::features::sftp
