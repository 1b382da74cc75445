// The instance actions bound to one instance, as the Gio action group a view inserts under the
// prefix "instance": its buttons, menu items and keyboard accelerators name "instance.<id>", so
// they share one action and its enabled state. The overview's grid and the context menu each hold
// one, and both enable an action by the same facts: the instance's record and its tunnels, kept
// current as the tunnel table changes.
#pragma once

#include <giomm/simpleactiongroup.h>
#include <gtkmm/widget.h>
#include <sigc++/signal.h>

#include <functional>
#include <optional>
#include <string>

#include "app/src/features/instance_actions/instance_action.h"
#include "platform/state/provider_container.h"
#include "platform/state/subscription.h"

namespace torvane::app::features::instance_actions {

inline constexpr char kInstanceActionPrefix[] = "instance";

// Makes the actionable widget (a button, a menu item) activate "instance.<id>" and follow its
// enabled state.
void actOn(Gtk::Widget& actionable, const InstanceAction& action);

// Whether the view at `place` holds the action for these facts: the grid by `inOverview`, the
// menu by `inMenu` in one of its groups.
bool isPlaced(const InstanceAction& action, ActionPlace place, const InstanceFacts& facts);
// Whether it is placed there and enabled: the same `enabled` test in both views.
bool isEnabled(const InstanceAction& action, ActionPlace place, const InstanceFacts& facts);

class InstanceActionGroup : public Gio::SimpleActionGroup {
 public:
  // Runs an enabled action.
  using Activate = std::function<void(const InstanceAction& action)>;

  // One action per row, enabled by the facts of `instance` at `place`; an action activated while
  // it is not enabled does nothing.
  static Glib::RefPtr<InstanceActionGroup> create(torvane::state::ProviderContainer& container,
                                                  state::ProjectAwareInstance instance,
                                                  ActionPlace place, Activate activate);

  // The newest record of the instance the view shows, and whether its project's list no longer
  // holds it.
  void follow(const GcpInstance& record, bool gone);

  const InstanceFacts& facts() const { return facts_; }
  // Emitted once the facts changed and the actions were enabled by them.
  sigc::signal<void(const InstanceFacts&)>& signalFactsChanged() { return factsChanged_; }

 private:
  InstanceActionGroup(torvane::state::ProviderContainer& container,
                      state::ProjectAwareInstance instance, ActionPlace place, Activate activate);

  void update(const state::TunnelTable& table);

  torvane::state::ProviderContainer& container_;
  state::ProjectAwareInstance instance_;
  bool gone_ = false;
  ActionPlace place_;
  Activate activate_;
  InstanceFacts facts_;
  // What the actions were last enabled by; none before the first time.
  std::optional<InstanceFacts> enabledBy_;
  sigc::signal<void(const InstanceFacts&)> factsChanged_;
  torvane::state::Subscription tunnels_;
};

}  // namespace torvane::app::features::instance_actions
