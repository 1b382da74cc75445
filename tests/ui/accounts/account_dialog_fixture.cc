/*
 * Scripts the native core's replies for the CLI checks and the account listing, then drives the
 * account dialog over a plain label and waits on the state holders that the dialog reads. Replies
 * are queued before the dialog opens because waitUntilLoaded expects the status check and the
 * account load to be answered.
 */
#include "tests/ui/accounts/account_dialog_fixture.h"

#include <gdk/gdkkeysyms.h>
#include <gtkmm/box.h>

#include "app/src/features/accounts/account_management_dialog.h"
#include "app/src/state/accounts/gcloud_status_provider.h"
#include "app/src/state/tunnels/tunnel_key.h"
#include "platform/ui/widget_search.h"
#include "tests/fixtures/ui_support/ui_test_support.h"

namespace torvane::app::features::accounts {

// Both CLI checks answer true, so the status holder ends with a value rather than an error. The
// account list reply follows.
void AccountDialogTest::signIn(const Accounts& accounts) {
  core().replyValue(testing::op("checkGcloudInstalled"), true);
  core().replyValue(testing::op("checkGcloudAuth"), true);
  nextLoadLists(accounts);
}

void AccountDialogTest::nextLoadLists(const Accounts& accounts) {
  // The accounts go out as a wire list. An empty vector gives an empty list, which the dialog
  // shows as having no accounts.
  core().replyValue(testing::op("listGcloudAccounts"), wire::makeList(accounts));
}

void AccountDialogTest::openDialog() {
  // The label is shown first so the dialog opens over a screen. Settling lets the dialog build
  // before the loads are awaited.
  show(screen_);
  showAccountManagementDialog(context());
  settle();
  waitUntilLoaded();
}

void AccountDialogTest::closeWithButton() {
  press("close-button");
}

void AccountDialogTest::closeWithEscape() {
  // Escape is sent to a widget inside the dialog, so the key lands within it rather than on the
  // screen beneath.
  ui::testing::pressKey(*byName("close-button"), GDK_KEY_Escape);
  settle();
}

void AccountDialogTest::closeFromCode() {
  // Cancels every open dialog through the root, which is the path that code takes instead of the
  // user.
  root().cancelAllDialogs();
  settle();
}

void AccountDialogTest::waitUntilLoaded() {
  // The status holder is awaited before the account holder. A failed ASSERT here returns from this
  // helper only, so the calling test carries on past it.
  ASSERT_TRUE(pumpUntil([&] {
    const auto status = container().read(state::gcloudStatusProvider);
    return !status.isLoading() && (status.hasValue() || status.hasError());
  }));
  settle();
  ASSERT_TRUE(pumpUntil([&] { return !accounts().isLoading; }));
  settle();
}

void AccountDialogTest::setAccountState(const state::AccountState& state) {
  // Replaces the holder's whole state without running its operations. Settling lets the dialog
  // redraw from the new state before widgets are read.
  container().notifier(state::accountProvider).setState(state);
  settle();
}

void AccountDialogTest::openTunnel(const std::string& instance, int remotePort, int localPort) {
  // The reply fixes the local port the core reports. The connect then runs as a detached task, and
  // the loop is pumped until the entry keyed by project, zone, instance and remote port reads
  // connected.
  core().replyValue(testing::op("startConnection"), static_cast<uint16_t>(localPort));
  async::spawn(container()
                   .notifier(state::activeConnectionsProvider)
                   .connect({"alpha-project", "us-central1-a", instance}, remotePort),
               "test tunnel");
  ASSERT_TRUE(pumpUntil([&] {
    const state::TunnelStatePtr entry = tunnels().find(
        state::makeTunnelKey({"alpha-project", "us-central1-a", instance}, remotePort));
    return entry && entry->status == state::TunnelStatus::connected;
  }));
  settle();
}

bool AccountDialogTest::sensitive(const std::string& name) {
  Gtk::Widget* widget = byName(name);
  // A missing widget fails the expectation, naming the widget, and counts as insensitive.
  EXPECT_NE(widget, nullptr) << name;
  return widget != nullptr && widget->is_sensitive();
}

std::string AccountDialogTest::errorText() {
  Gtk::Widget* box = byName("accounts-error");
  if (box == nullptr) return "";
  // Returns the text of the first label found in the box. An error box holding no label yields
  // empty, the same as a hidden box.
  for (Gtk::Widget* label :
       ui::findAll(*box, [](Gtk::Widget& w) { return dynamic_cast<Gtk::Label*>(&w) != nullptr; })) {
    return ui::textOf(*label);
  }
  return "";
}

}  // namespace torvane::app::features::accounts
