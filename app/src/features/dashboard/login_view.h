// The body shown while the cloud CLI holds no signed-in account: one button that signs in.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/spinner.h>

#include "app/src/features/screen_context.h"
#include "platform/async/future.h"
#include "platform/state/subscription.h"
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
  void render();
  // Escape cancels the sign-in under way.
  bool onKey(GdkEventKey* event);

  ScreenContext context_;
  Gtk::Box column_;
  Gtk::Button button_;
  Gtk::Box progress_;
  Gtk::Spinner spinner_;
  Gtk::Label waiting_;
  Gtk::Button cancel_;
  // One of its controls had the keyboard when the sign-in started.
  bool keyboardHere_ = false;
  state::Subscription signIn_;
};

}  // namespace torvane::app
