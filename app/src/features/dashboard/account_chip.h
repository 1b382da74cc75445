// The title bar's account button: the active account's e-mail and how many others there are.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>

#include <memory>

#include <string>

#include "app/src/features/screen_context.h"
#include "app/src/state/accounts/account_state.h"
#include "platform/state/subscription.h"

namespace torvane::app::features::dashboard {

// Longer e-mails are cut to fit the title bar.
std::string shortenedEmail(const std::string& email);

// Named "action-account"; opens the account management dialog.
class AccountChip : public Gtk::Button {
 public:
  explicit AccountChip(ScreenContext context);

 private:
  void render(const state::AccountState& accounts);

  ScreenContext context_;
  std::unique_ptr<Gtk::Box> content_;
  torvane::state::Subscription accountsSubscription_;
};

}  // namespace torvane::app::features::dashboard
