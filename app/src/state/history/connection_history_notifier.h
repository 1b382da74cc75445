// The last connection made to each instance, newest first: at most 50 instances, for 30 days.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "app/src/state/common/serial_steps.h"
#include "app/src/state/history/connection_history_entry.h"
#include "platform/async/future.h"
#include "platform/state/notifier.h"
#include "platform/state/notifier_provider.h"

namespace torvane::app::state {

class ConnectionHistoryNotifier
    : public torvane::state::Notifier<std::vector<ConnectionHistoryEntry>>,
      public std::enable_shared_from_this<ConnectionHistoryNotifier> {
 public:
  static constexpr std::size_t kMaxEntries = 50;
  static constexpr std::chrono::hours kMaxAge{30 * 24};

  // Empty at first; the stored history is loaded in the background.
  std::vector<ConnectionHistoryEntry> build() override;

  // Each is applied to the loaded history and shown once it is stored; when the store cannot
  // take it, or the stored history could not be read, the history stays as it was and the
  // operation fails.
  async::Future<void> addEntry(ConnectionHistoryEntry entry);
  async::Future<void> clearHistory();

 private:
  async::Future<void> load(std::uint64_t generation);
  async::Future<void> storeWith(ConnectionHistoryEntry entry);
  async::Future<void> storeCleared();

  std::uint64_t buildGeneration_ = 0;
  SerialSteps steps_;
};

extern torvane::state::NotifierProvider<ConnectionHistoryNotifier> connectionHistoryProvider;

}  // namespace torvane::app::state
