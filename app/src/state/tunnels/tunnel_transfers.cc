// The file transfers that run through a tunnel: a disconnect lets them end first.
#include <functional>
#include <memory>
#include <utility>

#include "app/src/state/tunnels/connections_notifier.h"
#include "platform/async/unhandled_error.h"

namespace torvane::app::state {
namespace {

// Ends a hold when the last copy of it goes.
struct HoldEnd {
  explicit HoldEnd(std::function<void()> ending) : end(std::move(ending)) {}
  HoldEnd(const HoldEnd&) = delete;
  HoldEnd& operator=(const HoldEnd&) = delete;
  ~HoldEnd() { end(); }

  std::function<void()> end;
};

}  // namespace

ConnectionsNotifier::TransferHold ConnectionsNotifier::holdForTransfer(
    const std::string& tunnelKey, std::function<void()> cancel) {
  if (disconnecting_.contains(tunnelKey)) return nullptr;
  const std::uint64_t id = ++lastTransferHold_;
  transfers_[tunnelKey].cancels.emplace(id, std::move(cancel));
  std::weak_ptr<ConnectionsNotifier> weak = weak_from_this();
  return std::make_shared<HoldEnd>([weak, tunnelKey, id] {
    if (const auto self = weak.lock()) self->dropTransferHold(tunnelKey, id);
  });
}

void ConnectionsNotifier::dropTransferHold(const std::string& tunnelKey, std::uint64_t id) {
  const auto found = transfers_.find(tunnelKey);
  if (found == transfers_.end()) return;
  found->second.cancels.erase(id);
  if (!found->second.cancels.empty()) return;
  std::vector<async::Completer<void>> waiting = std::move(found->second.waiting);
  transfers_.erase(found);
  for (async::Completer<void>& waiter : waiting) waiter.complete();
}

async::Future<void> ConnectionsNotifier::transfersEnded(const std::string& tunnelKey) {
  const auto found = transfers_.find(tunnelKey);
  if (found == transfers_.end()) return async::Future<void>::ready();
  async::Completer<void> ended;
  found->second.waiting.push_back(ended);
  // Copied: a cancel may end its transfer, and drop its hold, at once.
  const std::map<std::uint64_t, std::function<void()>> cancels = found->second.cancels;
  for (const auto& [id, cancel] : cancels) {
    try {
      cancel();
    } catch (...) {
      async::logUnhandledError("cancelling a transfer", std::current_exception());
    }
  }
  return ended.future();
}

}  // namespace torvane::app::state
