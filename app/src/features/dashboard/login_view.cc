#include "app/src/features/dashboard/login_view.h"

#include <gtkmm/button.h>

#include "app/src/bridge/api/api.h"
#include "app/src/state/accounts/gcloud_status_provider.h"
#include "app/src/state/projects/multi_project_notifier.h"
#include "platform/async/failure.h"
#include "platform/ui/pills_dots_icons.h"
#include "platform/ui/snackbar_host.h"
#include "platform/ui/texts.h"
#include "platform/ui/widget_names.h"

namespace torvane::app {

using ui::tr;

async::Future<void> loginToGoogleCloud(ScreenContext context, ui::AliveToken screen) {
  ui::showSnackbar(context.root, tr("Launching browser for login…"));
  try {
    co_await bridge::gcloudLogin();
  } catch (...) {
    if (ui::isAlive(screen)) {
      ui::showSnackbar(context.root, ui::compose(tr("Login Failed: %1"),
                                                 {async::printedForm(std::current_exception())}));
    }
    co_return;
  }
  context.container.invalidate(gcloudStatusProvider);
  context.container.invalidate(multiProjectProvider);
}

LoginView::LoginView(ScreenContext context, ui::AliveToken screen)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL) {
  set_name("login-screen");
  auto& button =
      ui::named(*Gtk::manage(new Gtk::Button(tr("Login to Google Cloud"))), "login-button");
  button.set_image(ui::makeIcon("go-next-symbolic", 16));
  button.set_always_show_image(true);
  button.get_style_context()->add_class("suggested-action");
  button.set_halign(Gtk::ALIGN_CENTER);
  button.set_valign(Gtk::ALIGN_CENTER);
  button.signal_clicked().connect(
      [context, screen] { async::spawn(loginToGoogleCloud(context, screen), "login"); });
  pack_start(button, Gtk::PACK_EXPAND_WIDGET);
}

}  // namespace torvane::app
