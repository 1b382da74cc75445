/*
 * TransferQueueNotifier keeps the transfer queue as shared state: enqueue and retry append or
 * reset items and call pump, which starts queued items up to atOnce_ runs, never two on the same
 * target, and a large file only alone. Each run, runOne, marks its item active, streams progress
 * into it and parks its outcome in heldEnds_; showEndsInOrder then shows outcomes as done or
 * failed in queue order, stopping at the first active item whose run has not ended. Cancellation
 * marks the item cancelled before the native core is told, so a run's later progress and outcome
 * are dropped by stillActive.
 */
#include "app/src/features/sftp/transfers/transfer_queue_provider.h"

#include <algorithm>
#include <deque>
#include <exception>
#include <optional>
#include <string>
#include <utility>

#include "platform/async/failure.h"
#include "platform/async/unhandled_error.h"

namespace torvane::app::features::sftp {

TransferQueueNotifier::TransferQueueNotifier(std::shared_ptr<RemoteFiles> remote,
                                             std::size_t atOnce)
    : remote_(std::move(remote)), atOnce_(std::max<std::size_t>(atOnce, 1)) {}

TransferQueueState TransferQueueNotifier::build() {
  return {};
}

void TransferQueueNotifier::enqueue(std::vector<TransferItem> items) {
  std::vector<TransferItem> all = state().items;
  all.insert(all.end(), std::make_move_iterator(items.begin()),
             std::make_move_iterator(items.end()));
  setState(state().copyWith(std::move(all)));
  pump();
}

void TransferQueueNotifier::cancel(uint32_t transferId) {
  const std::shared_ptr<const TransferQueueState> current = sharedState();
  const std::vector<TransferItem>& items = current->items;
  const auto found = std::find_if(items.begin(), items.end(),
                                  [&](const TransferItem& item) { return item.id == transferId; });
  if (found == items.end()) throw async::StateError("no such transfer");
  // A run that has ended but whose outcome is still held is not cancelled; its outcome shows once
  // the items before it end.
  if (heldEnds_.contains(transferId)) return;
  switch (found->status) {
    case TransferStatus::queued:
      update(transferId,
             [](const TransferItem& item) { return item.copyWith(TransferStatus::cancelled); });
      break;
    // Marked cancelled first, so the run's remaining progress and its held outcome are ignored;
    // then the native core is told to stop by the item's id.
    case TransferStatus::active:
      update(transferId,
             [](const TransferItem& item) { return item.copyWith(TransferStatus::cancelled); });
      remote_->cancelTransfer(transferId);
      break;
    default:
      break;
  }
}

void TransferQueueNotifier::retry(uint32_t transferId) {
  // A held outcome from the earlier run is dropped so it cannot overwrite the retried item; any
  // printed error stays.
  heldEnds_.erase(transferId);
  update(transferId, [](const TransferItem& item) {
    return item.copyWith(TransferStatus::queued, int64_t{0});
  });
  pump();
}

void TransferQueueNotifier::clearCompleted() {
  std::vector<TransferItem> kept;
  for (const TransferItem& item : state().items) {
    // Failed and cancelled items stay for the user to see.
    if (item.status != TransferStatus::done) kept.push_back(item);
  }
  setState(state().copyWith(std::move(kept)));
}

async::Stream<SftpProgress> TransferQueueNotifier::runTransfer(const TransferItem& item) {
  if (item.direction == TransferDirection::download) {
    // The item's id goes with the transfer so cancelTransfer can reach it.
    return remote_->downloadParallel(item.remotePath, item.localPath, std::nullopt, item.id);
  }
  return remote_->uploadParallel(item.localPath, item.remotePath, std::nullopt, item.id);
}

void TransferQueueNotifier::pump() {
  // Read afresh on every pass: each start changes the state, and items enqueued, retried or
  // cancelled meanwhile count.
  while (running_.size() < atOnce_ && !largeRunning_) {
    const std::shared_ptr<const TransferQueueState> current = sharedState();
    const auto next =
        std::find_if(current->items.begin(), current->items.end(), [&](const TransferItem& item) {
          return item.status == TransferStatus::queued && !running_.contains(item.id) &&
                 !writing(item.target());
        });
    if (next == current->items.end()) return;
    // The first eligible item decides: a large one waits while anything runs and holds back the
    // items behind it, e.g. with two small runs under atOnce 3, nothing more starts until both
    // end.
    const bool large = next->size >= kFileRunAloneSize;
    if (large && !running_.empty()) return;
    // The target is recorded before the run starts, so writing() keeps another item with the same
    // target waiting.
    running_.emplace(next->id, next->target());
    largeRunning_ = large;
    // The shared pointer passed in keeps the notifier alive for as long as the run lasts.
    async::spawn(runOne(shared_from_this(), *next), "transfer queue");
  }
}

async::Future<void> TransferQueueNotifier::runOne(
    [[maybe_unused]] std::shared_ptr<TransferQueueNotifier> self, TransferItem item) {
  const uint32_t id = item.id;
  update(id, [](const TransferItem& current) { return current.copyWith(TransferStatus::active); });
  // Nothing is removed when the run fails: the native core writes into a part file of its own,
  // so whatever is at the target then is another item's file or the user's.
  std::exception_ptr failure;
  try {
    // Named: a temporary with a destructor inside an await is freed twice by this compiler.
    const async::Future<void> transferred =
        runTransfer(item).forEach([this, id](const SftpProgress& progress) {
          const int64_t count = signedCount(progress.transferred);
          // A count equal to the one already shown, or a progress report for an item no longer
          // active, changes nothing.
          if (!stillActive(id, count)) return;
          update(id, [&](const TransferItem& current) {
            return current.copyWith(std::nullopt, count);
          });
        });
    co_await transferred;
  } catch (...) {
    failure = std::current_exception();
  }
  // On success the shown count jumps to the full size while the status stays active until
  // showEndsInOrder shows it done.
  if (!failure && stillActive(id)) {
    update(id, [](const TransferItem& current) {
      return current.copyWith(std::nullopt, current.size);
    });
  }
  // A null failure marks success; the outcome is held, not shown yet.
  heldEnds_[id] = failure;
  running_.erase(id);
  // A large run always runs alone, so any run ending clears the flag.
  largeRunning_ = false;
  showEndsInOrder();
  pump();
}

void TransferQueueNotifier::showEndsInOrder() {
  const std::shared_ptr<const TransferQueueState> current = sharedState();
  for (const TransferItem& item : current->items) {
    const auto held = heldEnds_.find(item.id);
    if (held == heldEnds_.end()) {
      // With A and B active and B ended, B stays shown as active until A ends; then both are
      // shown.
      if (item.status == TransferStatus::active) return;
      continue;
    }
    const std::exception_ptr failure = held->second;
    heldEnds_.erase(held);
    // A cancelled item's outcome is dropped without changing it.
    if (!stillActive(item.id)) continue;
    if (failure) {
      update(item.id, [&](const TransferItem& shown) {
        return shown.copyWith(TransferStatus::failed, std::nullopt, async::printedForm(failure));
      });
    } else {
      update(item.id, [](const TransferItem& shown) {
        return shown.copyWith(TransferStatus::done, shown.size);
      });
    }
  }
}

bool TransferQueueNotifier::writing(const std::string& target) const {
  return std::ranges::any_of(running_, [&](const auto& run) { return run.second == target; });
}

bool TransferQueueNotifier::stillActive(uint32_t transferId,
                                        std::optional<int64_t> unlessTransferred) const {
  const std::shared_ptr<const TransferQueueState> current = sharedState();
  for (const TransferItem& item : current->items) {
    if (item.id == transferId) {
      // With no count given the comparison with an empty optional is always unequal, so only the
      // status decides.
      return item.status == TransferStatus::active && item.transferred != unlessTransferred;
    }
  }
  // An id no longer in the queue counts as not active.
  return false;
}

void TransferQueueNotifier::update(uint32_t transferId,
                                   const std::function<TransferItem(const TransferItem&)>& change) {
  // The change is applied to a copy of the whole state and published at once with setState.
  TransferQueueState next = *sharedState();
  for (TransferItem& item : next.items) {
    if (item.id == transferId) item = change(item);
  }
  setState(std::move(next));
}

TransferQueueProvider& createTransferQueueProvider(std::shared_ptr<RemoteFiles> remote,
                                                   std::size_t atOnce) {
  // Containers key a provider's state by its address, and a queue lives as long as the process:
  // its provider is never freed.
  static auto* made = new std::deque<std::unique_ptr<TransferQueueProvider>>();
  // A deque of pointers leaves each earlier provider at its address as more are added; every call
  // makes a new provider whose notifier gets this remote and atOnce.
  made->push_back(std::make_unique<TransferQueueProvider>(
      "transferQueueProvider", [remote = std::move(remote), atOnce] {
        return std::make_shared<TransferQueueNotifier>(remote, atOnce);
      }));
  return *made->back();
}

}  // namespace torvane::app::features::sftp
