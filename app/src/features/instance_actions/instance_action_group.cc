#include "app/src/features/instance_actions/instance_action_group.h"

#include <giomm/simpleaction.h>
#include <gtk/gtk.h>

namespace torvane::app {

std::string instanceActionName(const InstanceAction& action) {
  return std::string(kInstanceActionPrefix) + "." + std::string(action.id);
}

void actOn(Gtk::Widget& actionable, const InstanceAction& action) {
  // gtkmm 3 wraps no GtkActionable.
  gtk_actionable_set_action_name(GTK_ACTIONABLE(actionable.gobj()),
                                 instanceActionName(action).c_str());
}

Glib::RefPtr<Gio::SimpleActionGroup> makeInstanceActionGroup(
    std::function<void(const InstanceAction&)> activate) {
  Glib::RefPtr<Gio::SimpleActionGroup> group = Gio::SimpleActionGroup::create();
  for (const InstanceAction& action : instanceActions()) {
    group->add_action(std::string(action.id), [activate, &action] { activate(action); });
  }
  return group;
}

void enableInstanceActions(const Glib::RefPtr<Gio::SimpleActionGroup>& group,
                           const std::function<bool(const InstanceAction&)>& enabled) {
  for (const InstanceAction& action : instanceActions()) {
    auto simple =
        Glib::RefPtr<Gio::SimpleAction>::cast_dynamic(group->lookup_action(std::string(action.id)));
    if (simple) simple->set_enabled(enabled(action));
  }
}

}  // namespace torvane::app
