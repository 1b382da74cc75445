/*
 * Builds the home screen as a vertical box: the title bar, a separator, and one body chosen from
 * the cloud CLI's status. The status is an async value. While it is loading the body is a spinner,
 * and on an error it shows the failure text. Once known, a missing CLI gives the install card, a
 * signed-out state gives the login view, and a signed-in state gives the working area. onStatus
 * runs at construction and on every status change. It rebuilds the body only when the body kind or
 * the failure text differs, and it adds the account chip and Logout only while the working area is
 * shown. A language change translates the stored tooltips again and rebuilds the bodies that hold
 * only text.
 */
#include "app/src/features/dashboard/dashboard_screen.h"

#include <gtkmm/label.h>
#include <gtkmm/separator.h>
#include <gtkmm/spinner.h>

#include <utility>

#include "app/src/features/common/app_logo.h"
#include "app/src/features/common/failure_text.h"
#include "app/src/features/dashboard/about_dialog.h"
#include "app/src/features/dashboard/account_chip.h"
#include "app/src/features/dashboard/auto_refresh_toggle.h"
#include "app/src/features/dashboard/log_export.h"
#include "app/src/features/dashboard/login_view.h"
#include "app/src/features/dashboard/logout_flow.h"
#include "app/src/features/dashboard/manual_add_flow.h"
#include "app/src/features/dashboard/tunnel_manager_button.h"
#include "app/src/features/dashboard/working_area.h"
#include "app/src/features/history/connection_history_dialog.h"
#include "app/src/features/settings/settings_dialog.h"
#include "app/src/state/projects/multi_project_notifier.h"
#include "platform/async/failure.h"
#include "platform/ui/accessible_name.h"
#include "platform/ui/language_change.h"
#include "platform/ui/pills_dots_icons.h"
#include "platform/ui/style_classes.h"
#include "platform/ui/text_widgets.h"
#include "platform/ui/texts.h"
#include "platform/ui/widget_names.h"

namespace torvane::app::features::dashboard {
namespace {

using ui::N_;
using ui::tr;

constexpr int kLogoPixels = 40;
// The status failure's words in a few lines; its raw text is under "Details".
constexpr int kFailureLines = 4;

}  // namespace

DashboardScreen::DashboardScreen(ScreenContext context, UrlOpener openUrl)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL), context_(context), openUrl_(std::move(openUrl)) {
  set_name("dashboard");
  set_hexpand(true);
  set_vexpand(true);
  // The token comes from this widget, and the spawned tasks and the login view below receive it.
  alive_ = ui::aliveWhileExists(*this);
  pack_start(buildTitleBar(), Gtk::PACK_SHRINK);
  pack_start(*Gtk::manage(new Gtk::Separator(Gtk::ORIENTATION_HORIZONTAL)), Gtk::PACK_SHRINK);
  // The stored projects' listings start now, beside the status check rather than after it: the
  // working area shows what they brought once the status says signed in.
  context_.container.read(state::multiProjectProvider);
  // The first status is handled right after subscribing, through a direct read, so the body is set
  // before any change arrives.
  statusSubscription_ = context_.container.watch(
      state::gcloudStatusProvider,
      [this](const torvane::state::AsyncValue<state::GcloudStatus>& status) { onStatus(status); });
  onStatus(context_.container.read(state::gcloudStatusProvider));
  ui::onLanguageChanged(*this, [this] { relabel(); });
}

void DashboardScreen::relabel() {
  // Tooltips are kept as untranslated message ids, so calling tr again gives the new language's
  // words.
  for (const auto& [button, tooltip] : actionTooltips_) ui::nameIconControl(*button, tr(tooltip));
  if (logout_) ui::nameIconControl(*logout_, tr("Logout"));
  // The other bodies hold nothing but their texts; the working area re-words itself.
  if (shownBody_ && *shownBody_ != Body::workingArea) showBody(*shownBody_, shownFailure_);
}

Gtk::Widget& DashboardScreen::buildTitleBar() {
  auto& bar = ui::named(*Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL)), "title-bar");
  bar.set_border_width(6);
  auto& title = *Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 10));
  title.pack_start(common::makeAppLogo(kLogoPixels), Gtk::PACK_SHRINK);
  auto& name = ui::named(*Gtk::manage(new Gtk::Label("Torvane")), "app-name");
  ui::addStyleClasses(name, "title");
  title.pack_start(name, Gtk::PACK_SHRINK);
  bar.pack_start(title, Gtk::PACK_SHRINK);

  actions_.set_margin_end(8);
  bar.pack_end(actions_, Gtk::PACK_SHRINK);
  // These two are not made through addAction, so they are not in actionTooltips_ and relabel()
  // does not touch them.
  actions_.pack_start(*Gtk::manage(new TunnelManagerButton(context_)), Gtk::PACK_SHRINK);
  actions_.pack_start(*Gtk::manage(new AutoRefreshToggle(context_)), Gtk::PACK_SHRINK);
  addAction("action-history", "document-open-recent-symbolic", N_("Connection History"))
      .signal_clicked()
      .connect([this] { history::showConnectionHistoryDialog(context_); });
  addAction("action-export-logs", "folder-download-symbolic", N_("Export Logs"))
      .signal_clicked()
      .connect([this] { async::spawn(exportLogs(context_, alive_), "log export"); });
  addAction("action-settings", "emblem-system-symbolic", N_("Settings"))
      .signal_clicked()
      .connect([this] { async::spawn(settings::showSettingsDialog(context_), "settings dialog"); });
  addAction("action-add-instance", "list-add-symbolic", N_("Add Instance Manually"))
      .signal_clicked()
      .connect([this] { async::spawn(addInstanceManually(context_, alive_), "manual add"); });
  addAction("action-about", "help-about-symbolic", N_("About")).signal_clicked().connect([this] {
    showAboutDialog(context_);
  });
  return bar;
}

Gtk::Button& DashboardScreen::addAction(const std::string& name, const std::string& iconName,
                                        const char* tooltip) {
  auto& button = ui::named(*Gtk::manage(new Gtk::Button()), name);
  button.set_relief(Gtk::RELIEF_NONE);
  button.set_valign(Gtk::ALIGN_CENTER);
  ui::nameIconControl(button, tr(tooltip));
  // Kept with its message id so relabel() can name it again.
  actionTooltips_.emplace_back(&button, tooltip);
  button.add(ui::makeIcon(iconName, 16));
  actions_.pack_start(button, Gtk::PACK_SHRINK);
  return button;
}

void DashboardScreen::showSignedInActions(bool shown) {
  // Does nothing when the actions already match, so onStatus can call this on every update without
  // rebuilding the chip.
  if (shown == (accountChip_ != nullptr)) return;
  if (!shown) {
    // Resetting the owners destroys both widgets, which takes them out of actions_.
    accountChip_.reset();
    logout_.reset();
    return;
  }
  accountChip_ = std::make_unique<AccountChip>(context_);
  logout_ = std::make_unique<Gtk::Button>();
  ui::named(*logout_, "action-logout");
  logout_->set_relief(Gtk::RELIEF_NONE);
  logout_->set_valign(Gtk::ALIGN_CENTER);
  ui::nameIconControl(*logout_, tr("Logout"));
  logout_->add(ui::makeIcon("system-log-out-symbolic", 16));
  logout_->signal_clicked().connect(
      [this] { async::spawn(showLogoutDialog(context_, alive_), "logout"); });
  actions_.pack_start(*accountChip_, Gtk::PACK_SHRINK);
  // The chip goes first and Logout second, ahead of the tunnel manager, the auto-refresh toggle
  // and the other actions.
  actions_.reorder_child(*accountChip_, 0);
  actions_.pack_start(*logout_, Gtk::PACK_SHRINK);
  actions_.reorder_child(*logout_, 1);
  // actions_ is already shown, so widgets added later must be shown themselves.
  accountChip_->show_all();
  logout_->show_all();
}

void DashboardScreen::onStatus(const torvane::state::AsyncValue<state::GcloudStatus>& status) {
  // A holder being recomputed still carries its previous result: that body stays meanwhile.
  Body body = Body::progress;
  std::string failure;
  if (const state::GcloudStatus* known = status.valueOrNull()) {
    // Installation is checked first, so a missing CLI shows the install card whatever the sign-in
    // state; installed but not signed in gives the login view.
    body = !known->installed      ? Body::cliMissing
           : known->authenticated ? Body::workingArea
                                  : Body::login;
  } else if (status.hasError()) {
    body = Body::failure;
    // The error's printed form becomes part of the body's identity, so a different error text
    // rebuilds the failure body.
    failure = async::printedForm(status.error());
  }
  // Run before the early return, so the signed-in actions follow the status even when the body
  // stays.
  showSignedInActions(body == Body::workingArea);
  // The same body with the same failure text is kept as it is; for example, repeated signed-in
  // statuses leave the working area and its contents alone.
  if (shownBody_ == body && shownFailure_ == failure) return;
  showBody(body, failure);
}

void DashboardScreen::showBody(Body body, const std::string& failure) {
  shownBody_ = body;
  shownFailure_ = failure;
  // The old body is taken out of the box before its owner is replaced, which frees it.
  if (body_) remove(*body_);
  body_ = makeBody(body, failure);
  pack_start(*body_, Gtk::PACK_EXPAND_WIDGET);
  body_->show_all();
}

std::unique_ptr<Gtk::Widget> DashboardScreen::makeBody(Body body, const std::string& failure) {
  // Each body is a box of its own, so that it can be taken out whole when the status changes.
  auto holder = std::make_unique<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
  switch (body) {
    case Body::progress: {
      auto& spinner = ui::named(*Gtk::manage(new Gtk::Spinner()), "status-progress");
      spinner.set_size_request(32, 32);
      spinner.set_halign(Gtk::ALIGN_CENTER);
      spinner.set_valign(Gtk::ALIGN_CENTER);
      spinner.start();
      holder->pack_start(spinner, Gtk::PACK_EXPAND_WIDGET);
      break;
    }
    case Body::failure: {
      ui::LimitedText& text =
          common::failureText("Error: " + failure, kFailureLines, "status-error");
      text.summary().set_justify(Gtk::JUSTIFY_CENTER);
      text.set_halign(Gtk::ALIGN_CENTER);
      text.set_valign(Gtk::ALIGN_CENTER);
      holder->pack_start(text, Gtk::PACK_EXPAND_WIDGET);
      break;
    }
    case Body::cliMissing:
      holder->pack_start(*Gtk::manage(new CliMissingCard(context_, openUrl_)),
                         Gtk::PACK_EXPAND_WIDGET);
      break;
    case Body::login:
      // The login view gets the screen's alive token along with the context.
      holder->pack_start(*Gtk::manage(new LoginView(context_, alive_)), Gtk::PACK_EXPAND_WIDGET);
      break;
    case Body::workingArea:
      holder->pack_start(*Gtk::manage(new WorkingArea(context_)), Gtk::PACK_EXPAND_WIDGET);
      break;
  }
  return holder;
}

}  // namespace torvane::app::features::dashboard
