// The transfer queue of one dual file view: its items run strictly one after another, the earliest
// queued first, through the native core's parallel transfers; the user cancels and retries them.
// The queue outlives its view: what is still queued when the view goes runs in turn.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "app/src/features/sftp/remote_files.h"
#include "app/src/features/sftp/transfer_item.h"
#include "platform/async/future.h"
#include "platform/async/stream.h"
#include "platform/state/notifier.h"
#include "platform/state/notifier_provider.h"

namespace torvane::app {

class TransferQueueNotifier : public state::Notifier<TransferQueueState>,
                              public std::enable_shared_from_this<TransferQueueNotifier> {
 public:
  explicit TransferQueueNotifier(std::shared_ptr<RemoteFiles> remote);

  // No items.
  TransferQueueState build() override;

  // Appends the items in their order, then starts the pump.
  void enqueue(std::vector<TransferItem> items);
  // A queued item is passed over; a running one is asked to stop. A StateError "no such
  // transfer" when no item has that id.
  void cancel(uint32_t transferId);
  // Back to queued with nothing transferred (its error text stays), then the pump starts; an
  // unknown id only starts the pump.
  void retry(uint32_t transferId);
  void clearCompleted();

  // Starts the item's native transfer.
  async::Stream<SftpProgress> runTransfer(const TransferItem& item);

 private:
  // `self` keeps the holder while the pump runs.
  async::Future<void> pump(std::shared_ptr<TransferQueueNotifier> self);
  async::Future<void> runOne(TransferItem item);
  void update(uint32_t transferId, const std::function<TransferItem(const TransferItem&)>& change);
  // Whether the item is still running the run that is ending: cancelled or put back meanwhile,
  // it keeps what the user made of it.
  bool stillActive(uint32_t transferId) const;

  std::shared_ptr<RemoteFiles> remote_;
  bool running_ = false;
};

using TransferQueueProvider = state::NotifierProvider<TransferQueueNotifier>;

// A provider of its own for one view, kept for the whole run of the process, so that its queue
// goes on after the view.
TransferQueueProvider& createTransferQueueProvider(std::shared_ptr<RemoteFiles> remote);

}  // namespace torvane::app
