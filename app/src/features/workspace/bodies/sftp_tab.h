// The body of an SFTP tab: asks the native core for the user name, opens the instance's port-22
// tunnel, then shows the dual file view over it. The view follows that tunnel: once it is connected
// again on another port (reconnected by the health tick, opened again elsewhere) the view works
// over it, keeping its folders and its queue. While it is closed, a bar says so and offers to
// open it again.
#pragma once

#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/stack.h>

#include <memory>
#include <optional>
#include <string>

#include "app/src/features/host_keys/host_key_changed_panel.h"
#include "app/src/features/screen_context.h"
#include "app/src/features/sftp/dual_view/sftp_dual_view.h"
#include "app/src/features/sftp/transfers/tunnel_sftp.h"
#include "app/src/features/workspace/bodies/tunnel_failure_cause.h"
#include "app/src/features/workspace/tab_body.h"
#include "app/src/state/workspace/workspace_session.h"
#include "platform/state/subscription.h"
#include "platform/ui/alive_token.h"
#include "platform/ui/text_widgets.h"

namespace torvane::app::features::workspace {

// Named "sftp-tab". Pages: "Connecting…" ("sftp-connecting"), the failure ("sftp-tab-error"),
// the view, with the bar "sftp-tunnel-closed" and its button "sftp-reconnect" above it while the
// view's tunnel is gone, a changed host key ("host-key-changed") when the VM offered another key
// than its pinned one. A tab that failed to start keeps its failure until it is closed.
class SftpTab : public TabBody {
 public:
  SftpTab(ScreenContext context, state::WorkspaceSession session);
  ~SftpTab() override;

  void boot() override;

  // None until the tunnel is open.
  sftp::SftpDualView* view() { return view_.get(); }

 private:
  async::Future<void> run(ui::AliveToken alive);
  // The local port of the instance's tunnel, opened or reused; none when it did not open.
  async::Future<std::optional<int>> openTunnel();
  // The view moved onto the instance's tunnel as it is now, opened when needed.
  async::Future<void> reconnectTunnel(ui::AliveToken alive);
  // The view's calls from now on through `localPort`, and the folder on show listed again.
  void carryOnAt(int localPort);
  void showFailure(std::string reason);
  void showTunnelState();
  void relabel();
  // Once the browser failed on a changed host key: the change instead of the view.
  async::Future<void> showHostKeyChange(int localPort, ui::AliveToken alive);
  // After the old key was forgotten: a new view over a new connection.
  void startAgain();
  // After the first listing failed: a look-up that ran out of time named the home after the
  // address, and the key's authorisation has since learned the name the VM knows. The view logs
  // in under that name and lists its home instead.
  async::Future<void> listLoginHome(std::shared_ptr<sftp::TunnelRemoteFiles> remote,
                                    ui::AliveToken alive);

  ScreenContext context_;
  state::WorkspaceSession session_;
  Gtk::Stack pages_;
  Gtk::Label connecting_;
  // The failure in words, its raw text under Details.
  ui::LimitedText failure_{6, true, 80};
  std::optional<std::string> failureReason_;
  // Why the tunnel did not open, when that is the failure; why Reconnect could not open it.
  std::optional<TunnelFailureCause> openingCause_;
  TunnelFailureCause reconnectCause_;
  Gtk::Box viewPage_{Gtk::ORIENTATION_VERTICAL};
  ui::Banner closedBar_{ui::Tone::warning, 2};
  Gtk::Button reconnect_;
  bool reconnecting_ = false;
  bool reconnectFailed_ = false;
  host_keys::HostKeyChangedPanel hostKeyPage_;
  std::shared_ptr<sftp::TunnelRemoteFiles> remote_;
  std::unique_ptr<sftp::SftpDualView> view_;
  torvane::state::Subscription tunnelsSubscription_;
  torvane::state::Subscription browserWatch_;
  bool checkingHostKey_ = false;
  // The first listing has ended, or its failure has been looked into.
  bool homeChecked_ = false;
  ui::AliveFlag alive_;
};

}  // namespace torvane::app::features::workspace
