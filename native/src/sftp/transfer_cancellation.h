// Cancellation of running transfers by the application's transfer id.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>

namespace torvane::native {

class TransferCancellation {
 public:
  static TransferCancellation& shared();

  // Marks the transfer as running; the flag turns true when it is cancelled. A cancel that
  // arrived before the transfer began (the two calls race on separate threads) counts.
  std::shared_ptr<const std::atomic<bool>> begin(uint32_t transferId);
  void end(uint32_t transferId);
  // Stops the running transfer of that id. For an id that already ended nothing happens, so that
  // a retry with the same id is not cancelled in advance.
  void cancel(uint32_t transferId);

 private:
  TransferCancellation() = default;

  std::mutex mutex_;
  std::map<uint32_t, std::shared_ptr<std::atomic<bool>>> running_;
  std::set<uint32_t> ended_;
  std::set<uint32_t> cancelledEarly_;
};

// Registers a transfer for its lifetime.
class RunningTransfer {
 public:
  explicit RunningTransfer(uint32_t transferId)
      : id_(transferId), cancelled_(TransferCancellation::shared().begin(transferId)) {}
  ~RunningTransfer() { TransferCancellation::shared().end(id_); }
  RunningTransfer(const RunningTransfer&) = delete;
  RunningTransfer& operator=(const RunningTransfer&) = delete;

  const std::atomic<bool>& cancelled() const { return *cancelled_; }

 private:
  uint32_t id_;
  std::shared_ptr<const std::atomic<bool>> cancelled_;
};

}  // namespace torvane::native
