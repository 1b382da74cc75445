// The body of an SSH tab: runs the session, which looks up the user name beside the tunnel's
// opening, and shows it by its phase and the steps under way.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/stack.h>

#include <memory>

#include "app/src/features/host_keys/host_key_changed_panel.h"
#include "app/src/features/screen_context.h"
#include "app/src/features/workspace/bodies/tunnel_failure_cause.h"
#include "app/src/features/workspace/tab_body.h"
#include "app/src/features/workspace/terminal/ssh_terminal_controller.h"
#include "app/src/state/workspace/workspace_session.h"
#include "platform/state/subscription.h"
#include "platform/ui/text_widgets.h"

namespace torvane::app::features::workspace {

// Named "ssh-terminal-tab". Pages: "Connecting…" ("ssh-connecting") with the steps under way
// ("ssh-steps") and "ssh-cancel", which closes the tab; the terminal ("ssh-terminal") with the
// "ssh-logging-in" bar ("Logging in…", "ssh-login-cancel") under it until ssh first speaks, and the
// "ssh-ended" bar ("Session ended.", "ssh-reconnect") once the session ends, with
// "ssh-ended-tunnel" while the VM's tunnel is being reconnected or is open again after it was lost;
// the failure
// ("ssh-error-text") with "ssh-retry", or, for a user name that ssh must refuse, with where the
// name comes from ("ssh-name-hint") in place of a Retry that cannot work; a changed host key
// ("host-key-changed") when the session ended on one.
class SshTerminalTab : public TabBody {
 public:
  SshTerminalTab(ScreenContext context, state::WorkspaceSession session);
  ~SshTerminalTab() override;

  void boot() override;

  // None until the tab has booted.
  const std::shared_ptr<SshTerminalController>& controller() const { return controller_; }

 private:
  // The keyboard's place stays in the tab while it is shown: its page's own control.
  void on_map() override;
  void focusPage();
  void showTerminal();
  void showSteps();
  // The ended bar's word on the VM's port-22 tunnel as it is now.
  void showEnded();
  void render();
  // `nameHint`: say where the refused user name comes from.
  void showFailure(const std::string& reason, bool retry, bool nameHint = false);
  // The failure's words in the active language, with the tunnel's cause when that is the failure.
  void tellFailure();
  void relabel();

  ScreenContext context_;
  state::WorkspaceSession session_;
  std::shared_ptr<SshTerminalController> controller_;
  Gtk::Stack pages_;
  Gtk::Box connectingPage_;
  Gtk::Label connecting_;
  Gtk::Label steps_;
  Gtk::Button cancel_;
  Gtk::Box terminalPage_;
  Gtk::Box loginBar_;
  Gtk::Label loggingIn_;
  Gtk::Button loginCancel_;
  Gtk::Box endedBar_;
  Gtk::Label ended_;
  Gtk::Label endedTunnel_;
  Gtk::Button reconnect_;
  Gtk::Box failurePage_;
  // The failure in words, its raw text under Details.
  ui::LimitedText failure_{6, true, 80};
  Gtk::Button retry_;
  Gtk::Label nameHint_;
  host_keys::HostKeyChangedPanel hostKeyPage_;
  std::string failureReason_;
  std::optional<TunnelFailureCause> tunnelCause_;
  // The VM's tunnel was seen not connected since this session's tunnel opened.
  bool tunnelLost_ = false;
  torvane::state::Subscription tunnelsSubscription_;
};

}  // namespace torvane::app::features::workspace
