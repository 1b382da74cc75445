// The body of an SFTP tab once its tunnel is open: "Dual" (the local pane beside the remote
// browser) or "Classic" (the browser alone), with the transfer queue's drawer below. It owns the
// view's queue, turns drops between the panes into queued transfers, and lists a pane's folder
// again once transfers into it have landed. A layout switch keeps the folders on show.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/radiobutton.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/src/features/screen_context.h"
#include "app/src/features/sftp/browser/sftp_browser_body.h"
#include "app/src/features/sftp/dual_view/landed_transfers.h"
#include "app/src/features/sftp/dual_view/local_pane.h"
#include "app/src/features/sftp/dual_view/transfer_queue_drawer.h"
#include "app/src/features/sftp/transfers/remote_files.h"
#include "app/src/features/sftp/transfers/transfer_queue_provider.h"
#include "platform/state/subscription.h"
#include "platform/ui/alive_token.h"

namespace torvane::app::features::sftp {

class SftpDualView : public Gtk::Box {
 public:
  // Named "sftp-dual-view"; `title` is the instance's name, which the browser shows.
  SftpDualView(ScreenContext context, SftpServices services, std::string title);
  // Cancels the running transfer; what is still queued runs afterwards.
  ~SftpDualView() override;

  TransferQueueNotifier& queue();
  SftpBrowserBody& browser() { return *browser_; }
  // None in the classic layout.
  LocalPane* localPane() { return dual_ ? localPane_.get() : nullptr; }
  TransferQueueDrawer& drawer() { return drawer_; }
  bool isDual() const { return dual_; }
  // Shows the panes of that layout.
  void setDual(bool dual);
  // Hears whether transfers are queued or running, now and at every change; empty: no longer.
  void followTransfersRunning(std::function<void(bool running)> heard);

  // Rows of the local pane dropped onto a remote folder, and the other way round.
  void uploadDrop(SourceProducer producer, std::string destination);
  void downloadDrop(SourceProducer producer, std::string destination);

 private:
  void relistLanded(const TransferQueueState& queue);
  void relabel();
  async::Future<void> runDrop(SourceProducer producer, std::string destination,
                              TransferDirection direction, ui::AliveToken alive);
  async::Future<std::optional<ConflictChoice>> askConflict(std::size_t clashing);

  ScreenContext context_;
  SftpServices services_;
  std::string title_;
  TransferQueueProvider& queueProvider_;
  bool dual_ = true;
  Gtk::Box switchRow_{Gtk::ORIENTATION_HORIZONTAL};
  Gtk::RadioButton dualChoice_;
  Gtk::RadioButton classicChoice_;
  Gtk::Box panes_{Gtk::ORIENTATION_HORIZONTAL};
  std::unique_ptr<LocalPane> localPane_;
  std::unique_ptr<SftpBrowserBody> browser_;
  TransferQueueDrawer drawer_;
  LandedTransfers landed_;
  torvane::state::Subscription queueSubscription_;
  std::function<void(bool)> transfersHeard_;
  ui::AliveFlag alive_;
};

}  // namespace torvane::app::features::sftp
