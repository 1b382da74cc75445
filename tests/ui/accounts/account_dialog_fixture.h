// A signed-in CLI with programmable accounts, and the account dialog opened over an empty screen.
#pragma once

#include <gtkmm/label.h>

#include <string>
#include <vector>

#include "app/src/state/accounts/account_notifier.h"
#include "app/src/state/tunnels/connections_notifier.h"
#include "tests/fixtures/screen_harness/screen_test.h"

namespace torvane::app::features::accounts {

using Accounts = std::vector<GcloudAccount>;

class AccountDialogTest : public testing::ScreenTest {
 public:
  // The three ways the dialog goes away: its Close button, Escape, and code.
  void closeWithButton();
  void closeWithEscape();
  void closeFromCode();

 protected:
  // The CLI is installed and signed in; the first account load lists `accounts`.
  void signIn(const Accounts& accounts);
  // Account loads after the first list `accounts`; call it before the first load.
  void nextLoadLists(const Accounts& accounts);

  // Opens the dialog and waits until the accounts have loaded.
  void openDialog();
  void waitUntilLoaded();
  bool dialogShown() { return byName("account-management-dialog") != nullptr; }

  state::AccountState accounts() { return container().read(state::accountProvider); }
  // Sets the holder's state directly, as its operations do.
  void setAccountState(const state::AccountState& state);

  // Opens a tunnel that the native core reports open on `localPort`.
  void openTunnel(const std::string& instance, int remotePort, int localPort);
  state::TunnelTable tunnels() { return container().read(state::activeConnectionsProvider); }

  bool sensitive(const std::string& name);
  // The text of the error box, or empty when it is hidden.
  std::string errorText();

 private:
  Gtk::Label screen_{"dashboard"};
};

}  // namespace torvane::app::features::accounts
