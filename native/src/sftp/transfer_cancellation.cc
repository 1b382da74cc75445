#include "native/src/sftp/transfer_cancellation.h"

namespace torvane::native {

TransferCancellation& TransferCancellation::shared() {
  static auto* cancellation = new TransferCancellation();
  return *cancellation;
}

std::shared_ptr<const std::atomic<bool>> TransferCancellation::begin(uint32_t transferId) {
  std::lock_guard lock(mutex_);
  auto flag = std::make_shared<std::atomic<bool>>(cancelledEarly_.erase(transferId) > 0);
  ended_.erase(transferId);
  running_[transferId] = flag;
  return flag;
}

void TransferCancellation::end(uint32_t transferId) {
  std::lock_guard lock(mutex_);
  running_.erase(transferId);
  ended_.insert(transferId);
}

void TransferCancellation::cancel(uint32_t transferId) {
  std::lock_guard lock(mutex_);
  if (const auto it = running_.find(transferId); it != running_.end()) {
    it->second->store(true);
  } else if (!ended_.contains(transferId)) {
    cancelledEarly_.insert(transferId);
  }
}

}  // namespace torvane::native
