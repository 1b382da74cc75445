// The body shown while the cloud CLI holds no signed-in account: one button that signs in.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>

#include "app/src/features/accounts/sign_in_waiting.h"
#include "app/src/features/screen_context.h"
#include "platform/async/future.h"
#include "platform/ui/alive_token.h"

namespace torvane::app::features::dashboard {

// The centred "login-button"; its messages belong to `screen`. While a sign-in is under way the
// button cannot be pressed and shows "login-progress", and "login-cancel" ends the sign-in.
class LoginView : public Gtk::Box {
 public:
  LoginView(ScreenContext context, ui::AliveToken screen);

 private:
  ScreenContext context_;
  Gtk::Box column_;
  Gtk::Button button_;
  accounts::SignInWaiting progress_;
};

}  // namespace torvane::app::features::dashboard
