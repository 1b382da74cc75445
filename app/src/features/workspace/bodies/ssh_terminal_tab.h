// The body of an SSH tab: asks the native core for the user name, then runs the session and shows
// it by its phase.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/stack.h>

#include <memory>

#include "app/src/features/screen_context.h"
#include "app/src/features/workspace/tab_body.h"
#include "app/src/features/workspace/terminal/ssh_terminal_controller.h"
#include "app/src/features/workspace/workspace_session.h"
#include "platform/ui/alive_token.h"

namespace torvane::app {

// Named "ssh-terminal-tab". Pages: "Connecting…" ("ssh-connecting"); the terminal
// ("ssh-terminal") with the "ssh-ended" bar ("Session ended.", "ssh-reconnect") under it once the
// session ends; the failure ("ssh-error-text") with "ssh-retry", or, for a user name that ssh must
// refuse, with where the name comes from ("ssh-name-hint") in place of a Retry that cannot work.
class SshTerminalTab : public TabBody {
 public:
  SshTerminalTab(ScreenContext context, WorkspaceSession session);
  ~SshTerminalTab() override;

  void boot() override;

  // None until the user name is known.
  const std::shared_ptr<SshTerminalController>& controller() const { return controller_; }

 private:
  async::Future<void> run(ui::AliveToken alive);
  void showTerminal();
  void render();
  enum class Remedy { none, retry, otherAccount };
  void showFailure(const std::string& reason, Remedy remedy);
  void relabel();

  ScreenContext context_;
  WorkspaceSession session_;
  std::shared_ptr<SshTerminalController> controller_;
  Gtk::Stack pages_;
  Gtk::Label connecting_;
  Gtk::Box terminalPage_;
  Gtk::Box endedBar_;
  Gtk::Label ended_;
  Gtk::Button reconnect_;
  Gtk::Box failurePage_;
  Gtk::Label failure_;
  Gtk::Button retry_;
  Gtk::Label nameHint_;
  std::string failureReason_;
  ui::AliveFlag alive_;
};

}  // namespace torvane::app
