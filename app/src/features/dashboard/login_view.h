// The body shown while the cloud CLI holds no signed-in account: one button that signs in.
#pragma once

#include <gtkmm/box.h>

#include "app/src/features/screen_context.h"
#include "platform/async/future.h"
#include "platform/ui/alive_token.h"

namespace torvane::app {

// Runs the CLI's browser sign-in; the status is found again afterwards. A failure is shown only
// while `screen` is alive.
async::Future<void> loginToGoogleCloud(ScreenContext context, ui::AliveToken screen);

// The centred "login-button"; its messages belong to `screen`.
class LoginView : public Gtk::Box {
 public:
  LoginView(ScreenContext context, ui::AliveToken screen);
};

}  // namespace torvane::app
