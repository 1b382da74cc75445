// The transfer queue of one dual file view: its items start in list order, the earliest queued
// first, through the native core's parallel transfers; the user cancels and retries them. Small
// files run several at once, so that a folder of many is not paced by the round trips of each,
// and their ends are shown in list order: one that ends before an earlier one still running stays
// active until that one has ended. A file large enough for parallel streams runs alone. Two items
// with one target never run at once: the later waits, and then replaces what the earlier wrote.
// The queue outlives its view: what is still queued when the view goes runs in turn.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/src/features/sftp/transfers/remote_files.h"
#include "app/src/features/sftp/transfers/transfer_item.h"
#include "platform/async/future.h"
#include "platform/async/stream.h"
#include "platform/state/notifier.h"
#include "platform/state/notifier_provider.h"

namespace torvane::app::features::sftp {

// How many small files a queue runs at once: each pays the round trips of its own few requests,
// and these overlap.
constexpr std::size_t kTransfersAtOnce = 4;
// From this size on a file runs alone: the native core gives it parallel streams of its own.
constexpr int64_t kFileRunAloneSize = 1 << 20;

class TransferQueueNotifier : public torvane::state::Notifier<TransferQueueState>,
                              public std::enable_shared_from_this<TransferQueueNotifier> {
 public:
  TransferQueueNotifier(std::shared_ptr<RemoteFiles> remote, std::size_t atOnce);

  // No items.
  TransferQueueState build() override;

  // Appends the items in their order, then starts the pump.
  void enqueue(std::vector<TransferItem> items);
  // A queued item is passed over; a running one is asked to stop; one whose run has ended, its end
  // waiting for an earlier item, is left to end. A StateError "no such
  // transfer" when no item has that id.
  void cancel(uint32_t transferId);
  // Back to queued with nothing transferred (its error text stays), then the pump starts; an
  // unknown id only starts the pump.
  void retry(uint32_t transferId);
  void clearCompleted();

  // Starts the item's native transfer.
  async::Stream<SftpProgress> runTransfer(const TransferItem& item);
  // Whether the native transfer of that id is still under way (a cancelled one until it ended).
  bool stillRunning(uint32_t transferId) const { return running_.contains(transferId); }

 private:
  // Starts the queued items, in list order, while there is room for them.
  void pump();
  // Whether a run that has not ended writes that target.
  bool writing(const std::string& target) const;
  // `self` keeps the holder while the item runs.
  async::Future<void> runOne(std::shared_ptr<TransferQueueNotifier> self, TransferItem item);
  // Shows the ends held back, in list order, up to the first item still running.
  void showEndsInOrder();
  void update(uint32_t transferId, const std::function<TransferItem(const TransferItem&)>& change);
  // Whether the item is still running the run that is ending: cancelled or put back meanwhile,
  // it keeps what the user made of it. With `unlessTransferred`, also whether its count differs.
  bool stillActive(uint32_t transferId,
                   std::optional<int64_t> unlessTransferred = std::nullopt) const;

  std::shared_ptr<RemoteFiles> remote_;
  std::size_t atOnce_;
  // The ids whose runs have not ended, with their targets: an item retried during its cancel
  // window starts again only once the old run has ended, as the native core knows a transfer by
  // its id.
  std::map<uint32_t, std::string> running_;
  // Runs that ended while an earlier item still ran: their failure (null: done), not yet shown.
  std::map<uint32_t, std::exception_ptr> heldEnds_;
  bool largeRunning_ = false;
};

using TransferQueueProvider = torvane::state::NotifierProvider<TransferQueueNotifier>;

// A provider of its own for one view, kept for the whole run of the process, so that its queue
// goes on after the view. `atOnce`: how many small files run at the same time.
TransferQueueProvider& createTransferQueueProvider(std::shared_ptr<RemoteFiles> remote,
                                                   std::size_t atOnce = kTransfersAtOnce);

}  // namespace torvane::app::features::sftp
