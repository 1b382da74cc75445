// What the account dialog's row buttons start: a switch, and a removal after confirmation. Each
// reports success with a snackbar, only while the dialog is still shown and only when the
// account holder recorded no failure.
#pragma once

#include <gtkmm/widget.h>

#include <string>

#include "app/src/features/screen_context.h"
#include "platform/async/future.h"
#include "platform/ui/alive_token.h"

namespace torvane::app::features::accounts {

async::Future<void> switchAccountAndReport(ScreenContext context, ui::AliveToken dialogShown,
                                           std::string account);

// Shows the removal confirmation above `dialog` and returns without waiting for it; the
// confirmation goes away with the dialog. Removing the active account disconnects every tunnel
// first.
void confirmRemoveAccount(ScreenContext context, Gtk::Widget& dialog, std::string account,
                          bool isActive);

}  // namespace torvane::app::features::accounts
