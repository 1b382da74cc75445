// The waiting state of the CLI's browser sign-in, wherever one is started (the login screen, Add
// Account): a spinner, what it waits for, Cancel, which ends the sign-in, and the link the CLI
// printed for the browser once it has.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/spinner.h>

#include <functional>
#include <string>

#include "app/src/features/accounts/sign_in_link_row.h"
#include "app/src/features/screen_context.h"
#include "platform/state/subscription.h"

namespace torvane::app::state {
struct SignInState;
}  // namespace torvane::app::state

namespace torvane::app::features::accounts {

// Shown while the sign-in holder has a sign-in under way. The keyboard moves from `starter` (the
// control that starts a sign-in) to Cancel while it waits, and back once it has ended, when it was
// on one of them. `changed` runs after each change, for the owner to show the rest of its view.
// The state is named `name`, its Cancel `cancelName`, its link as SignInLinkRow names it.
class SignInWaiting : public Gtk::Box {
 public:
  SignInWaiting(ScreenContext context, Gtk::Widget& starter, const std::string& name,
                const std::string& cancelName, std::function<void()> changed);

  bool underWay() const;
  // Escape pressed in the owner's view: ends the sign-in under way; false when there is none.
  bool cancelOnEscape(GdkEventKey* event);

 private:
  void render();

  ScreenContext context_;
  Gtk::Widget& starter_;
  std::function<void()> changed_;
  Gtk::Box waitingLine_{Gtk::ORIENTATION_HORIZONTAL, 8};
  Gtk::Spinner spinner_;
  Gtk::Label waiting_;
  Gtk::Button cancel_;
  SignInLinkRow link_;
  // One of its controls had the keyboard when the sign-in started.
  bool keyboardHere_ = false;
  torvane::state::Subscription signIn_;
};

}  // namespace torvane::app::features::accounts
