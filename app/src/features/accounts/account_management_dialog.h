// The dialog that lists the CLI's accounts and switches, adds, reloads and removes them.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/spinner.h>

#include <memory>
#include <string>

#include "app/src/features/accounts/sign_in_waiting.h"
#include "app/src/features/screen_context.h"
#include "app/src/state/accounts/account_state.h"
#include "platform/state/subscription.h"
#include "platform/ui/alive_token.h"
#include "platform/ui/deferred_render.h"
#include "platform/ui/dialog_host.h"
#include "platform/ui/text_widgets.h"

namespace torvane::app::features::accounts {

// Shows the dialog and returns without waiting for it to close.
void showAccountManagementDialog(ScreenContext context);

// The dialog's content. It follows the account holder, the sign-in holder and the tunnel table
// live; `control` closes the dialog it is shown in. While Add Account's sign-in waits for the
// browser, its waiting state ("add-account-progress") stands in place of the list.
class AccountManagementDialog : public Gtk::Box {
 public:
  AccountManagementDialog(ScreenContext context, std::shared_ptr<ui::DialogControl<bool>> control);

  // Shown in the frame's title row while the accounts load.
  Gtk::Widget& loadingIndicator() { return spinner_; }
  Gtk::Widget& closeButton() { return closeButton_; }

 private:
  void render();
  void renderList(const state::AccountState& accounts);
  // At once on a change of the sign-in, so that the keyboard can go back to Add Account.
  void renderButtons(const state::AccountState& accounts);
  bool someTunnelConnected();

  ScreenContext context_;
  std::shared_ptr<ui::DialogControl<bool>> control_;
  ui::AliveFlag alive_;
  // A change can arrive while one of the list's own buttons is being handled; the list is
  // rebuilt afterwards, once per burst of changes.
  ui::DeferredRender renderer_{[this] {
    render();
  }};

  Gtk::Spinner spinner_;
  ui::Banner errorBox_{ui::Tone::error};
  ui::Banner tunnelNote_{ui::Tone::warning};
  Gtk::ScrolledWindow listScroll_;
  Gtk::Box list_{Gtk::ORIENTATION_VERTICAL};
  Gtk::Label noAccounts_;
  Gtk::Box buttonRow_{Gtk::ORIENTATION_HORIZONTAL, 8};
  Gtk::Button addButton_;
  Gtk::Button refreshButton_;
  Gtk::Button closeButton_;
  SignInWaiting signInWaiting_;

  torvane::state::Subscription accountWatch_;
  torvane::state::Subscription tunnelWatch_;
};

}  // namespace torvane::app::features::accounts
