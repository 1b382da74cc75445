#include "app/src/features/dashboard/logout_flow.h"

#include <gtkmm/box.h>
#include <gtkmm/label.h>

#include <optional>
#include <string>

#include "app/src/bridge/api/api.h"
#include "app/src/features/common/failure_snackbar.h"
#include "app/src/state/accounts/account_notifier.h"
#include "app/src/state/accounts/gcloud_status_provider.h"
#include "app/src/state/common/app_state_services.h"
#include "app/src/state/instances/instances_provider.h"
#include "app/src/state/projects/multi_project_notifier.h"
#include "app/src/state/projects/projects_provider.h"
#include "app/src/state/projects/selected_project_provider.h"
#include "app/src/state/sshfs_mounts/sshfs_mount_notifier.h"
#include "app/src/state/tunnels/connections_notifier.h"
#include "platform/async/failure.h"
#include "platform/ui/confirm_dialog.h"
#include "platform/ui/dialog_host.h"
#include "platform/ui/snackbar_host.h"
#include "platform/ui/style_classes.h"
#include "platform/ui/text_widgets.h"
#include "platform/ui/texts.h"
#include "platform/ui/visible_text.h"
#include "platform/ui/widget_names.h"

namespace torvane::app::features::dashboard {
namespace {

using ui::tr;

constexpr char kCancel[] = "cancel";
constexpr char kThisAccount[] = "this";
constexpr char kAllAccounts[] = "all";

Gtk::Label& namedText(const std::string& text, const std::string& name) {
  return ui::named(ui::wrappedLabel(text), name);
}

async::Future<std::optional<std::string>> askWhichLogout(ui::RootLayer& root, size_t accountCount,
                                                         const std::string& account) {
  auto& content = *Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 12));
  const std::string count =
      // TRANSLATORS: %1 is the number of accounts signed in to the CLI.
      ui::compose(ui::trn("You have %1 authenticated account.",
                          "You have %1 authenticated accounts.", accountCount),
                  {std::to_string(accountCount)});
  content.pack_start(namedText(count, "logout-account-count"), Gtk::PACK_SHRINK);
  auto& active = ui::styled(
      // TRANSLATORS: %1 is the e-mail address of the account in use.
      namedText(ui::compose(tr("Active: %1"), {ui::visibleText(account)}), "logout-active-account"),
      "bold");
  content.pack_start(active, Gtk::PACK_SHRINK);

  ui::DialogSpec<std::string> spec;
  spec.frame.name = "logout-dialog";
  spec.frame.title = tr("Logout");
  spec.frame.content = &content;
  spec.buttons.push_back({tr("Cancel"), kCancel, ui::Accent::none, "logout-cancel"});
  spec.buttons.push_back(
      // TRANSLATORS: A button: %1 is the e-mail address of the account to log out.
      {ui::compose(tr("Logout %1"), {ui::visibleText(account)}), kThisAccount, ui::Accent::warning,
       "logout-this"});
  spec.buttons.push_back({tr("Logout All"), kAllAccounts, ui::Accent::error, "logout-all"});
  return ui::showDialog(root, std::move(spec));
}

async::Future<bool> confirmLogout(ui::RootLayer& root) {
  ui::ConfirmLook look;
  look.cardName = "logout-dialog";
  return ui::confirm(
      root, tr("Logout"),
      tr("This will revoke your Google Cloud credentials from this machine. Are you sure?"),
      tr("Cancel"), tr("Logout"), ui::Accent::error, nullptr, std::move(look));
}

// The cause in a few words; the whole text as the CLI gave it one press away.
void showLogoutError(ui::RootLayer& root, const ui::AliveToken& screen,
                     const std::string& printed) {
  if (!ui::isAlive(screen)) return;
  // TRANSLATORS: %1 is the error message the gcloud CLI gave for the failed logout.
  common::showFailureSnackbar(root, ui::compose(tr("Logout Error: %1"), {printed}),
                              {tr("Logout Error"), "logout-error"});
}

// Stops every tunnel and removes the active account (`account`) from the CLI.
async::Future<void> performAccountLogout(ScreenContext context, ui::AliveToken screen,
                                         std::string account) {
  torvane::state::ProviderContainer& container = context.container;
  state::ConnectionsNotifier& tunnels = container.notifier(state::activeConnectionsProvider);
  // Taken first: the table is recomputed empty after an account change, which stops no native
  // tunnel. They are stopped only once the account is gone; a failed removal leaves them open.
  const state::TunnelTable open = tunnels.state();
  try {
    co_await container.notifier(state::accountProvider).removeAccount(account);
    // The holder keeps a failed removal in its state rather than raising it.
    if (const std::optional<std::string> error = container.read(state::accountProvider).error) {
      showLogoutError(context.root, screen, *error);
      co_return;
    }
    co_await tunnels.disconnectEach(open);
    co_await state::appStateServices().storage().clearSessionData();
    container.invalidate(state::gcloudStatusProvider);
    container.invalidate(state::projectsProvider);
    container.invalidate(state::selectedProjectProvider);
    container.invalidate(state::instancesProvider);
    container.invalidate(state::multiProjectProvider);
    container.invalidate(state::sshfsMountProvider);
  } catch (...) {
    showLogoutError(context.root, screen, async::printedForm(std::current_exception()));
    co_return;
  }
  if (!ui::isAlive(screen)) co_return;
  // TRANSLATORS: %1 is the e-mail address of the account logged out.
  ui::showSnackbar(context.root, ui::compose(tr("Logged out %1."), {ui::visibleText(account)}));
}

// Stops every tunnel, signs the CLI out and recomputes what depended on the sign-in.
async::Future<void> performFullLogout(ScreenContext context, ui::AliveToken screen) {
  torvane::state::ProviderContainer& container = context.container;
  state::ConnectionsNotifier& tunnels = container.notifier(state::activeConnectionsProvider);
  // Signing out leaves the tunnel processes running unless they are stopped; only once it has
  // succeeded, so that a failed sign-out leaves the sessions as they were.
  const state::TunnelTable open = tunnels.state();
  try {
    co_await bridge::gcloudLogout();
    co_await tunnels.disconnectEach(open);
    co_await state::appStateServices().storage().clearSessionData();
    container.invalidate(state::gcloudStatusProvider);
    container.invalidate(state::activeConnectionsProvider);
    container.invalidate(state::projectsProvider);
    container.invalidate(state::selectedProjectProvider);
    container.invalidate(state::instancesProvider);
    container.invalidate(state::multiProjectProvider);
    container.invalidate(state::sshfsMountProvider);
    container.invalidate(state::accountProvider);
  } catch (...) {
    showLogoutError(context.root, screen, async::printedForm(std::current_exception()));
    co_return;
  }
  if (!ui::isAlive(screen)) co_return;
  ui::showSnackbar(context.root, tr("Logged out successfully. All cached data cleared."));
}

}  // namespace

async::Future<void> showLogoutDialog(ScreenContext context, ui::AliveToken screen) {
  const state::AccountState accounts = context.container.read(state::accountProvider);
  const std::string account = accounts.activeAccount.value_or("current account");
  if (accounts.isMultiAccount()) {
    const std::optional<std::string> choice =
        co_await askWhichLogout(context.root, accounts.accountCount(), account);
    if (!ui::isAlive(screen)) co_return;
    if (choice == kThisAccount) co_await performAccountLogout(context, screen, account);
    if (choice == kAllAccounts) co_await performFullLogout(context, screen);
    co_return;
  }
  const bool confirmed = co_await confirmLogout(context.root);
  if (ui::isAlive(screen) && confirmed) co_await performFullLogout(context, screen);
}

}  // namespace torvane::app::features::dashboard
