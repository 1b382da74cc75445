// Cancellation of running transfers by the application's transfer id.
#pragma once

#include <atomic>
#include <cstdint>

#include "native/src/core/cancellations_by_id.h"

namespace torvane::native::sftp {

// True once the transfer is cancelled; the transfer's loops read it as the atomic it is.
struct TransferFlag : std::atomic<bool> {
  TransferFlag() : std::atomic<bool>(false) {}
  void raise() { store(true); }
};

class TransferCancellation : public core::CancellationsById<TransferFlag> {
 public:
  static TransferCancellation& shared();

 private:
  TransferCancellation() = default;
};

// Registers a transfer for its lifetime.
class RunningTransfer {
 public:
  explicit RunningTransfer(uint32_t transferId)
      : running_(TransferCancellation::shared(), transferId) {}

  const std::atomic<bool>& cancelled() const { return running_.flag(); }

 private:
  core::RunningUnderId<TransferFlag> running_;
};

}  // namespace torvane::native::sftp
