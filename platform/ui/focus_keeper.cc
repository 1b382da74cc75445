#include "platform/ui/focus_keeper.h"

#include <gtkmm/window.h>

#include "platform/ui/widget_search.h"

namespace torvane::ui {

Gtk::Widget* focusWithin(Gtk::Widget& area) {
  auto* window = dynamic_cast<Gtk::Window*>(area.get_toplevel());
  Gtk::Widget* focus = window != nullptr ? window->get_focus() : nullptr;
  return focus != nullptr && focus->is_ancestor(area) ? focus : nullptr;
}

bool focusWithinOrNowhere(Gtk::Widget& area) {
  auto* window = dynamic_cast<Gtk::Window*>(area.get_toplevel());
  Gtk::Widget* focus = window != nullptr ? window->get_focus() : nullptr;
  return focus == nullptr || focus->is_ancestor(area);
}

std::string focusedNameWithin(Gtk::Widget& area) {
  Gtk::Widget* focus = focusWithin(area);
  return focus != nullptr ? std::string(focus->get_name()) : std::string();
}

bool refocusByName(Gtk::Widget& area, const std::string& name) {
  if (name.empty()) return false;
  Gtk::Widget* again = findByName(area, name);
  if (again == nullptr || !again->is_sensitive() || !again->get_can_focus()) return false;
  again->grab_focus();
  return true;
}

}  // namespace torvane::ui
