#include "app/src/features/dashboard/login_view.h"

#include "app/src/features/common/failure_snackbar.h"
#include "app/src/state/accounts/gcloud_status_provider.h"
#include "app/src/state/accounts/sign_in_notifier.h"
#include "app/src/state/projects/multi_project_notifier.h"
#include "platform/async/failure.h"
#include "platform/ui/pills_dots_icons.h"
#include "platform/ui/snackbar_host.h"
#include "platform/ui/style_classes.h"
#include "platform/ui/texts.h"
#include "platform/ui/widget_names.h"

namespace torvane::app::features::dashboard {

using ui::tr;

namespace {

// Runs the CLI's browser sign-in unless one is under way; the status is found again afterwards.
// A failure is shown only while `screen` is alive; a cancelled one shows nothing.
async::Future<void> loginToGoogleCloud(ScreenContext context, ui::AliveToken screen) {
  state::SignInNotifier& signIn = context.container.notifier(state::signInProvider);
  if (signIn.state().underWay) co_return;
  const std::string launching = tr("Launching browser for login…");
  ui::showSnackbar(context.root, launching);
  state::SignInOutcome outcome = state::SignInOutcome::cancelled;
  try {
    outcome = co_await signIn.signIn();
  } catch (...) {
    if (ui::isAlive(screen)) {
      common::showFailureSnackbar(
          context.root,
          // TRANSLATORS: %1 is the error message of the failed sign-in.
          ui::compose(tr("Login Failed: %1"), {async::printedForm(std::current_exception())}));
    }
    co_return;
  }
  if (outcome == state::SignInOutcome::cancelled) {
    // The browser is no longer being launched for this sign-in.
    if (ui::isAlive(screen) && context.root.snackbars().currentText() == launching) {
      context.root.snackbars().hide();
    }
    co_return;
  }
  if (outcome != state::SignInOutcome::signedIn) co_return;
  context.container.invalidate(state::gcloudStatusProvider);
  context.container.invalidate(state::multiProjectProvider);
}

}  // namespace

LoginView::LoginView(ScreenContext context, ui::AliveToken screen)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL),
      context_(context),
      column_(Gtk::ORIENTATION_VERTICAL, 12),
      progress_(context, button_, "login-progress", "login-cancel",
                [this] { button_.set_sensitive(!progress_.underWay()); }) {
  set_name("login-screen");
  ui::named(button_, "login-button");
  button_.set_label(tr("Login to Google Cloud"));
  button_.set_image(ui::makeIcon("go-next-symbolic", 16));
  button_.set_always_show_image(true);
  ui::addStyleClasses(button_, "suggested-action");
  button_.signal_clicked().connect(
      [context, screen] { async::spawn(loginToGoogleCloud(context, screen), "login"); });
  column_.pack_start(button_, Gtk::PACK_SHRINK);
  column_.pack_start(progress_, Gtk::PACK_SHRINK);

  column_.set_halign(Gtk::ALIGN_CENTER);
  column_.set_valign(Gtk::ALIGN_CENTER);
  pack_start(column_, Gtk::PACK_EXPAND_WIDGET);
  // Escape cancels the sign-in under way, wherever the keyboard is in the view.
  signal_key_press_event().connect(
      sigc::mem_fun(progress_, &accounts::SignInWaiting::cancelOnEscape), false);
}

}  // namespace torvane::app::features::dashboard
