// The body of an overview tab: one scrolling page about one VM as the projects' lists know it
// (its record from when the tab was opened until a list holds a newer one), with its live tunnels
// and the actions on it, which follow its status.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/progressbar.h>
#include <gtkmm/scrolledwindow.h>

#include <optional>
#include <string>
#include <vector>

#include "app/src/features/instance_actions/instance_action_group.h"
#include "app/src/features/screen_context.h"
#include "app/src/features/workspace/tab_body.h"
#include "app/src/state/projects/multi_project_state.h"
#include "app/src/state/tunnels/tunnel_table.h"
#include "app/src/state/workspace/workspace_session.h"
#include "platform/async/clock.h"
#include "platform/async/future.h"
#include "platform/state/subscription.h"
#include "platform/ui/alive_token.h"
#include "platform/ui/wrap_box.h"

namespace torvane::app::features::workspace {

class TunnelHealthCard;

// Named "overview-body". "overview-gone" once its project's list no longer holds it. Header
// "overview-name", "overview-project", "overview-machine-type", "overview-zone-status"; the action
// buttons ("overview-<id>" of the instance actions) and "overview-progress" while a tunnel
// connects; chips "resource-cpu", "resource-ram", "resource-disk"; "flag-os-login",
// "flag-windows"; "overview-labels"; "overview-tunnels" with one card per tunnel.
class OverviewTab : public TabBody {
 public:
  OverviewTab(ScreenContext context, const state::WorkspaceSession& session);
  ~OverviewTab() override;

 private:
  // What the action's enabled button does.
  void run(const instance_actions::InstanceAction& action);
  void buildPage();
  // Builds the page anew at the same scroll position.
  void rebuildInPlace();
  // Takes the newest record the projects' lists hold of the instance.
  void follow(const state::MultiProjectState& projects);
  void showTunnels(const state::TunnelTable& table);
  // The actions and the progress bar as the facts say; nothing before the page is built.
  void showFacts(const instance_actions::InstanceFacts& facts);
  void showActions(const instance_actions::InstanceFacts& facts);
  void showProgress(bool busy);

  const std::string& name() const { return instance_.instance.name; }

  ScreenContext context_;
  // The newest record of the instance known here.
  state::ProjectAwareInstance instance_;
  bool gone_ = false;
  // The grid's actions, "instance.<id>" for the tab and everything in it.
  Glib::RefPtr<instance_actions::InstanceActionGroup> actionGroup_;
  Gtk::ScrolledWindow scroller_;
  Gtk::Box* page_ = nullptr;
  Gtk::Box* tunnels_ = nullptr;
  Gtk::Box* cards_ = nullptr;
  ui::WrapBox* actions_ = nullptr;
  Gtk::ProgressBar* progress_ = nullptr;
  async::Timer pulsing_;
  std::vector<state::TunnelTable::Entry> shownTunnels_;
  std::vector<TunnelHealthCard*> cardWidgets_;
  ui::AliveFlag alive_;
  torvane::state::Subscription tunnelsSubscription_;
  torvane::state::Subscription instancesSubscription_;
};

}  // namespace torvane::app::features::workspace
