/*
 * Finds the keyboard focus relative to an area and restores it after the area's widgets are
 * rebuilt. KeptPlace's constructor records the vertical scroll, the focused widget's name and its
 * index among the area's focusable controls. Its destructor restores the scroll. Only when the
 * focus then rests on nothing in the window, it tries the name, then the index, then the first
 * safe control of each ancestor in turn.
 */
#include "platform/ui/focus_keeper.h"

#include <gtkmm/adjustment.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/window.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/ui/first_control.h"
#include "platform/ui/widget_search.h"

namespace torvane::ui {

Gtk::Widget* focusWithin(Gtk::Widget& area) {
  // An area not yet in a window has a toplevel that is not a Gtk::Window, so the focus counts as
  // elsewhere.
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
  // An empty name means the focused widget had no name of its own, so nothing can be matched by
  // it.
  if (name.empty()) return false;
  Gtk::Widget* again = findByName(area, name);
  if (again == nullptr || !again->is_sensitive() || !again->get_can_focus()) return false;
  again->grab_focus();
  return true;
}

namespace {

std::vector<Gtk::Widget*> controlsOf(Gtk::Widget& area) {
  return findAll(area, [](Gtk::Widget& widget) { return isFocusableControl(widget); });
}

// The scrolled view the area is in, else the first one inside it (rebuilt with it).
Glib::RefPtr<Gtk::Adjustment> scrollOf(Gtk::Widget& area) {
  for (Gtk::Widget* up = &area; up != nullptr; up = up->get_parent()) {
    if (auto* scroller = dynamic_cast<Gtk::ScrolledWindow*>(up)) return scroller->get_vadjustment();
  }
  Gtk::Widget* inside = findFirst(
      area, [](Gtk::Widget& widget) { return dynamic_cast<Gtk::ScrolledWindow*>(&widget); });
  if (inside == nullptr) return {};
  return static_cast<Gtk::ScrolledWindow*>(inside)->get_vadjustment();
}

// A new view knows how far it can scroll only once laid out: the place is set when it can be.
void scrollTo(const Glib::RefPtr<Gtk::Adjustment>& scroll, double value) {
  // A value of zero or less is the top, where a view already starts.
  if (value <= 0) return;
  if (scroll->get_upper() - scroll->get_page_size() >= value) {
    scroll->set_value(value);
    return;
  }
  // Example: upper 500 and page 300 allow at most 200, so a value of 350 waits on changes until
  // upper reaches 650. The connection lives in a shared_ptr so the handler can disconnect itself.
  auto once = std::make_shared<sigc::connection>();
  *once = scroll->signal_changed().connect([raw = scroll.get(), value, once] {
    if (raw->get_upper() - raw->get_page_size() < value) return;
    raw->set_value(value);
    once->disconnect();
  });
}

}  // namespace

KeptPlace::KeptPlace(Gtk::Widget& area) : area_(area) {
  if (const Glib::RefPtr<Gtk::Adjustment> scroll = scrollOf(area)) scrolled_ = scroll->get_value();
  Gtk::Widget* focus = focusWithin(area);
  if (focus == nullptr) return;
  hadFocus_ = true;
  name_ = focus->get_name();
  // A widget never named answers with its type's name, which others share.
  if (name_.starts_with("gtkmm__") || name_.starts_with("Gtk")) name_.clear();
  const std::vector<Gtk::Widget*> controls = controlsOf(area);
  // A focus outside the controls, such as on a label, gives controls.size(), which the destructor
  // clamps to the last control.
  place_ = static_cast<std::size_t>(std::find(controls.begin(), controls.end(), focus) -
                                    controls.begin());
}

KeptPlace::~KeptPlace() {
  if (const Glib::RefPtr<Gtk::Adjustment> scroll = scrollOf(area_)) scrollTo(scroll, scrolled_);
  if (!hadFocus_ || focusWithin(area_) != nullptr) return;
  // Only a keyboard the rebuild took away is put back: one the user moved meanwhile stays.
  auto* window = dynamic_cast<Gtk::Window*>(area_.get_toplevel());
  if (window != nullptr && window->get_focus() != nullptr) return;
  if (refocusByName(area_, name_)) return;
  const std::vector<Gtk::Widget*> controls = controlsOf(area_);
  if (!controls.empty()) {
    // Clamped to the last control: a focus that had place 4 among rebuilt controls now numbering 3
    // lands on the third.
    focusControl(*controls[std::min(place_, controls.size() - 1)]);
    return;
  }
  // With no control left in the area, searches outward from its parent for the nearest enclosing
  // widget that holds a safe control.
  for (Gtk::Widget* up = area_.get_parent(); up != nullptr; up = up->get_parent()) {
    if (Gtk::Widget* near = firstSafeControl(*up)) {
      focusControl(*near);
      return;
    }
  }
}

}  // namespace torvane::ui
