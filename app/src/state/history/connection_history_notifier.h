// The last connection made to each instance, newest first: at most 50 instances, for 30 days.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "app/src/state/history/connection_history_entry.h"
#include "platform/async/future.h"
#include "platform/state/notifier.h"
#include "platform/state/notifier_provider.h"

namespace torvane::app {

class ConnectionHistoryNotifier : public state::Notifier<std::vector<ConnectionHistoryEntry>>,
                                  public std::enable_shared_from_this<ConnectionHistoryNotifier> {
 public:
  static constexpr std::size_t kMaxEntries = 50;
  static constexpr std::chrono::hours kMaxAge{30 * 24};

  // Empty at first; the stored history is loaded in the background.
  std::vector<ConnectionHistoryEntry> build() override;

  // Applied to the loaded history; fails when the store could not take it.
  async::Future<void> addEntry(ConnectionHistoryEntry entry);
  async::Future<void> clearHistory();

 private:
  async::Future<void> load(std::uint64_t generation, async::Completer<void> done);

  std::uint64_t buildGeneration_ = 0;
  // Completes, failed or not, once the current build's load has ended.
  async::Future<void> loaded_ = async::Future<void>::ready();
};

extern state::NotifierProvider<ConnectionHistoryNotifier> connectionHistoryProvider;

}  // namespace torvane::app
