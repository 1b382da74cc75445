// The actions on one instance, one row each: what an action is called and looks like, when it is
// offered and enabled, where it is placed and what it runs. The overview's grid and the context
// menu are two views of the one table. A new action is one row in instance_action_table.cc.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "app/src/features/instance_actions/instance_facts.h"
#include "app/src/features/screen_context.h"
#include "app/src/state/instances/project_aware_instance.h"
#include "platform/async/future.h"
#include "platform/ui/alive_token.h"
#include "platform/ui/colour.h"

namespace torvane::app::features::instance_actions {

// The two views an action is offered in; a row runs differently in each where it has to (the
// menu's RDP launches at once, the grid's asks for settings first).
enum class ActionPlace { overview, menu };

// Closes every tunnel of the instance; "stop" and "reset" wait for it before they go on.
using InstanceTunnelCloser =
    std::function<async::Future<void>(ScreenContext context, state::InstanceRef vm)>;

// The tunnel table's own disconnectAllForInstance.
async::Future<void> closeTunnelsOfInstance(ScreenContext context, state::InstanceRef vm);

// What an action is run with: its row's id and the instance. Screen output that follows a wait is
// shown only while `shown` (the view) is alive.
struct InstanceActionRequest {
  std::string_view actionId;
  ScreenContext context;
  state::ProjectAwareInstance instance;
  ui::AliveToken shown;
  InstanceTunnelCloser closeTunnels = closeTunnelsOfInstance;
};

// When an action applies, from the instance's facts.
using FactsTest = bool (*)(const InstanceFacts& facts);

// The context menu's groups, in their order; a divider stands between the connections and the
// lifecycle, and before the tools.
enum class MenuGroup { none, connections, lifecycle, tools };

// The facts tests a row leaves out: the grid holds a row always, the menu offers it never.
inline bool alwaysApplies(const InstanceFacts&) {
  return true;
}
inline bool neverApplies(const InstanceFacts&) {
  return false;
}

// A row names what it has; what it leaves out takes the default beside it.
struct InstanceAction {
  // Names the action ("instance.<id>"), its widgets ("overview-<id>", "instance-menu-<id>") and
  // its run in logs.
  std::string_view id;
  // The English message ids, translated where shown: the grid's button and the menu's entry.
  const char* label = nullptr;
  const char* menuLabel = nullptr;
  const char* iconName = nullptr;
  // The button's tint and the menu icon's colour; none: the theme's own.
  std::optional<ui::Argb> hue = std::nullopt;
  // The grid holds the action while `inOverview` holds; the grid and the menu enable it while
  // `enabled` holds.
  FactsTest inOverview = alwaysApplies;
  FactsTest enabled = nullptr;
  // The menu offers it, in its group, while `inMenu` holds.
  MenuGroup menuGroup = MenuGroup::none;
  int menuOrder = 0;
  FactsTest inMenu = neverApplies;
  // Starts the action from the grid, and from the menu (none when the menu never offers it);
  // completes once it has started (the grid's lifecycle operations once they are done).
  // Launches, tools and the menu's lifecycle operations are not waited for.
  async::Future<void> (*run)(InstanceActionRequest request) = nullptr;
  async::Future<void> (*menuRun)(InstanceActionRequest request) = nullptr;
};

// Every action, in the grid's order.
std::span<const InstanceAction> instanceActions();
// The action with that id; none for an unknown one.
const InstanceAction* findInstanceAction(std::string_view id);

}  // namespace torvane::app::features::instance_actions
