/*
 * Gives each row of the action table a Gio action whose activation calls the view's callback only
 * while the row is placed and enabled for the instance's current facts. The facts are built from
 * the instance record, its tunnels in the active connections table and the gone flag. The group
 * follows that table and also recomputes after `follow`. Each change enables every action first
 * and then emits factsChanged.
 */
#include "app/src/features/instance_actions/instance_action_group.h"

#include <giomm/simpleaction.h>
#include <gtk/gtk.h>

#include <utility>

#include "app/src/state/tunnels/connections_notifier.h"

namespace torvane::app::features::instance_actions {
namespace {

// "instance.<id>".
std::string instanceActionName(const InstanceAction& action) {
  // With kInstanceActionPrefix "instance", the row "rdp" gives "instance.rdp".
  return std::string(kInstanceActionPrefix) + "." + std::string(action.id);
}

}  // namespace

void actOn(Gtk::Widget& actionable, const InstanceAction& action) {
  // gtkmm 3 wraps no GtkActionable.
  gtk_actionable_set_action_name(GTK_ACTIONABLE(actionable.gobj()),
                                 instanceActionName(action).c_str());
}

bool isPlaced(const InstanceAction& action, ActionPlace place, const InstanceFacts& facts) {
  if (place == ActionPlace::overview) return action.inOverview(facts);
  // A row left at MenuGroup::none is never in the menu, whatever its inMenu says.
  return action.menuGroup != MenuGroup::none && action.inMenu(facts);
}

bool isEnabled(const InstanceAction& action, ActionPlace place, const InstanceFacts& facts) {
  return isPlaced(action, place, facts) && action.enabled(facts);
}

Glib::RefPtr<InstanceActionGroup> InstanceActionGroup::create(
    torvane::state::ProviderContainer& container, state::ProjectAwareInstance instance,
    ActionPlace place, Activate activate) {
  return Glib::RefPtr<InstanceActionGroup>(
      new InstanceActionGroup(container, std::move(instance), place, std::move(activate)));
}

InstanceActionGroup::InstanceActionGroup(torvane::state::ProviderContainer& container,
                                         state::ProjectAwareInstance instance, ActionPlace place,
                                         Activate activate)
    : container_(container),
      instance_(std::move(instance)),
      place_(place),
      activate_(std::move(activate)) {
  for (const InstanceAction& action : instanceActions()) {
    // The lambda keeps a reference into the static table and tests isEnabled against the latest
    // facts_ when fired.
    add_action(std::string(action.id), [this, &action] {
      if (isEnabled(action, place_, facts_)) activate_(action);
    });
  }
  // The group subscribes, then reads the table once, so the actions are enabled from construction.
  // enabledBy_ is still empty, so that first update always applies.
  tunnels_ = container_.watch(state::activeConnectionsProvider,
                              [this](const state::TunnelTable& table) { update(table); });
  update(container_.read(state::activeConnectionsProvider));
}

void InstanceActionGroup::follow(const GcpInstance& record, bool gone) {
  instance_.instance = record;
  gone_ = gone;
  // A new record or gone flag can change the facts while the table stays the same, so the table is
  // read again here.
  update(container_.read(state::activeConnectionsProvider));
}

void InstanceActionGroup::update(const state::TunnelTable& table) {
  InstanceFacts facts = factsOf(instance_.instance, tunnelsOfInstance(table, instance_.ref()));
  facts.gone = gone_;
  // Equal facts: nothing is re-enabled and no signal is emitted.
  if (enabledBy_ && facts == *enabledBy_) return;
  facts_ = facts;
  enabledBy_ = facts;
  for (const InstanceAction& action : instanceActions()) {
    auto simple =
        Glib::RefPtr<Gio::SimpleAction>::cast_dynamic(lookup_action(std::string(action.id)));
    if (simple) simple->set_enabled(isEnabled(action, place_, facts_));
  }
  factsChanged_.emit(facts_);
}

}  // namespace torvane::app::features::instance_actions
