// One account of the account dialog's list.
#pragma once

#include <gtkmm/widget.h>

#include <functional>

#include "torvane/schema/records_gcloud.h"

namespace torvane::app::features::accounts {

// The CLI marks the active account with exactly this status.
bool isActiveAccount(const GcloudAccount& account);

struct AccountRowActions {
  std::function<void()> onSwitch;
  std::function<void()> onRemove;
};

// Named "account-row-" + e-mail. The active account gets no switch button; while `loading` the
// buttons are insensitive. Managed.
Gtk::Widget& makeAccountRow(const GcloudAccount& account, bool loading, AccountRowActions actions);

}  // namespace torvane::app::features::accounts
