// The body shown while the cloud CLI holds no signed-in account: one button that signs in.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>

#include "app/src/features/accounts/sign_in_waiting.h"
#include "app/src/features/screen_context.h"
#include "platform/async/future.h"
#include "platform/ui/alive_token.h"

namespace torvane::app {

// Runs the CLI's browser sign-in unless one is under way; the status is found again afterwards.
// A failure is shown only while `screen` is alive; a cancelled one shows nothing.
async::Future<void> loginToGoogleCloud(ScreenContext context, ui::AliveToken screen);

// The centred "login-button"; its messages belong to `screen`. While a sign-in is under way the
// button cannot be pressed and shows "login-progress", and "login-cancel" ends the sign-in.
class LoginView : public Gtk::Box {
 public:
  LoginView(ScreenContext context, ui::AliveToken screen);

 private:
  ScreenContext context_;
  Gtk::Box column_;
  Gtk::Button button_;
  SignInWaiting progress_;
};

}  // namespace torvane::app
