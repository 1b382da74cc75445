// The home screen: the title bar with every global action, and a body chosen by the cloud CLI's
// status.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/src/features/dashboard/cli_missing_card.h"
#include "app/src/features/screen_context.h"
#include "app/src/state/accounts/gcloud_status_provider.h"
#include "platform/state/async_value.h"
#include "platform/state/subscription.h"
#include "platform/ui/alive_token.h"

namespace torvane::app::features::dashboard {

// Named "dashboard". The body is "working-area", "login-screen", "cli-missing-card",
// "status-error" or "status-progress".
class DashboardScreen : public Gtk::Box {
 public:
  explicit DashboardScreen(ScreenContext context, UrlOpener openUrl = openInBrowser);

 private:
  enum class Body { progress, failure, cliMissing, login, workingArea };

  Gtk::Widget& buildTitleBar();
  // The tooltip is an English message id, shown through ui::tr.
  Gtk::Button& addAction(const std::string& name, const std::string& iconName, const char* tooltip);
  void relabel();
  void onStatus(const torvane::state::AsyncValue<state::GcloudStatus>& status);
  void showSignedInActions(bool shown);
  void showBody(Body body, const std::string& failure);
  std::unique_ptr<Gtk::Widget> makeBody(Body body, const std::string& failure);

  ScreenContext context_;
  UrlOpener openUrl_;
  ui::AliveToken alive_;
  Gtk::Box actions_{Gtk::ORIENTATION_HORIZONTAL, 2};
  std::vector<std::pair<Gtk::Button*, const char*>> actionTooltips_;
  // The account chip and Logout exist only while signed in.
  std::unique_ptr<Gtk::Widget> accountChip_;
  std::unique_ptr<Gtk::Button> logout_;
  std::unique_ptr<Gtk::Widget> body_;
  std::optional<Body> shownBody_;
  std::string shownFailure_;
  torvane::state::Subscription statusSubscription_;
};

}  // namespace torvane::app::features::dashboard
