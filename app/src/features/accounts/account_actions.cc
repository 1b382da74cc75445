#include "app/src/features/accounts/account_actions.h"

#include <gtkmm/box.h>
#include <gtkmm/label.h>

#include <memory>
#include <optional>
#include <utility>

#include "app/src/state/accounts/account_notifier.h"
#include "app/src/state/tunnels/connections_notifier.h"
#include "platform/ui/confirm_dialog.h"
#include "platform/ui/dialog_host.h"
#include "platform/ui/pills_dots_icons.h"
#include "platform/ui/snackbar_host.h"
#include "platform/ui/text_widgets.h"
#include "platform/ui/texts.h"
#include "platform/ui/visible_text.h"
#include "platform/ui/widget_names.h"

namespace torvane::app::features::accounts {
namespace {

// The account operations never raise: a failure is left in the holder's error.
bool lastOperationFailed(ScreenContext context) {
  return context.container.read(state::accountProvider).error.has_value();
}

Gtk::Widget& activeAccountWarning() {
  auto& banner =
      ui::named(*Gtk::manage(new ui::Banner(ui::Tone::warning)), "active-account-warning");
  banner.setText(ui::tr("This is the active account. All tunnels will be disconnected."));
  return banner;
}

async::Future<void> removeAfterConfirmation(ScreenContext context, ui::AliveToken dialogShown,
                                            std::string account, bool isActive,
                                            std::shared_ptr<ui::DialogControl<bool>> control) {
  ui::ConfirmLook look;
  look.cardName = "remove-account-dialog";
  if (isActive) look.detail = &activeAccountWarning();
  const async::Future<bool> answered = ui::confirm(
      context.root, ui::tr("Remove Account"),
      // TRANSLATORS: %1 is an account's e-mail address.
      ui::compose(ui::tr("Revoke credentials for %1?"), {ui::visibleText(account)}),
      ui::tr("Cancel"), ui::tr("Remove"), ui::Accent::error, std::move(control), std::move(look));
  if (!co_await answered) co_return;
  // The tunnel table is recomputed once the active account has gone; its tunnels would be left
  // running with nobody able to stop them. Taken first, stopped only once the account is gone: a
  // failed removal leaves the sessions as they were.
  state::ConnectionsNotifier& tunnels =
      context.container.notifier(state::activeConnectionsProvider);
  const state::TunnelTable open = isActive ? tunnels.state() : state::TunnelTable{};
  co_await context.container.notifier(state::accountProvider).removeAccount(account);
  if (lastOperationFailed(context)) co_return;
  co_await tunnels.disconnectEach(open);
  if (!ui::isAlive(dialogShown)) co_return;
  ui::showSnackbar(context.root,
                   // TRANSLATORS: %1 is the removed account's e-mail address.
                   ui::compose(ui::tr("Account %1 removed"), {ui::visibleText(account)}));
}

}  // namespace

async::Future<void> switchAccountAndReport(ScreenContext context, ui::AliveToken dialogShown,
                                           std::string account) {
  co_await context.container.notifier(state::accountProvider).switchAccount(account);
  if (!ui::isAlive(dialogShown) || lastOperationFailed(context)) co_return;
  // TRANSLATORS: %1 is the e-mail address of the account now in use.
  ui::showSnackbar(context.root, ui::compose(ui::tr("Switched to %1"), {ui::visibleText(account)}));
}

void confirmRemoveAccount(ScreenContext context, Gtk::Widget& dialog, std::string account,
                          bool isActive) {
  auto control = std::make_shared<ui::DialogControl<bool>>();
  control->cancelWhenDestroyed(dialog);
  async::spawn(removeAfterConfirmation(context, ui::aliveWhileExists(dialog), std::move(account),
                                       isActive, std::move(control)),
               "account removal");
}

}  // namespace torvane::app::features::accounts
