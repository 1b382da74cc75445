// The instance actions of one view as a Gio action group: the view inserts it under the prefix
// "instance", and its buttons, menu items and keyboard accelerators name "instance.<id>", so they
// share one action and its enabled state.
#pragma once

#include <giomm/simpleactiongroup.h>
#include <gtkmm/widget.h>

#include <functional>
#include <string>

#include "app/src/features/instance_actions/instance_action.h"

namespace torvane::app {

inline constexpr char kInstanceActionPrefix[] = "instance";

// "instance.<id>".
std::string instanceActionName(const InstanceAction& action);

// Makes the actionable widget (a button, a menu item) activate "instance.<id>" and follow its
// enabled state.
void actOn(Gtk::Widget& actionable, const InstanceAction& action);

// One action per row; activating one calls `activate` with its row.
Glib::RefPtr<Gio::SimpleActionGroup> makeInstanceActionGroup(
    std::function<void(const InstanceAction&)> activate);

// Enables each action of the group as `enabled` says for its row.
void enableInstanceActions(const Glib::RefPtr<Gio::SimpleActionGroup>& group,
                           const std::function<bool(const InstanceAction&)>& enabled);

}  // namespace torvane::app
