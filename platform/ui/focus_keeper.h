// Keeps the keyboard's place in an area whose widgets are rebuilt: before, note the name of the
// focused widget inside it; after, focus the rebuilt widget of that name.
#pragma once

#include <gtkmm/widget.h>

#include <string>

namespace torvane::ui {

// The focused widget when the focus lies inside `area`, else nullptr.
Gtk::Widget* focusWithin(Gtk::Widget& area);
// Whether the keyboard is inside `area` or on nothing of its window: a screen that changes its
// page then moves it along, rather than out of a dialog or a view the user went to.
bool focusWithinOrNowhere(Gtk::Widget& area);
// The name of that widget; empty when the focus is elsewhere.
std::string focusedNameWithin(Gtk::Widget& area);
// Focuses the shown, sensitive, focusable widget of that name inside `area`; false when there is
// none (the caller then chooses where the focus goes).
bool refocusByName(Gtk::Widget& area, const std::string& name);

// The one way a screen rebuilds widgets under the user: made before the old widgets of `area` go,
// it puts back, when it ends, what the user had there: the keyboard on the rebuilt control of the
// same name, else on the control now at the place the focused one had (its neighbour, when it
// went), else on the first one around the area; and the scroll of the view the area is in. It
// does nothing to a keyboard that was elsewhere.
class KeptPlace {
 public:
  explicit KeptPlace(Gtk::Widget& area);
  ~KeptPlace();
  KeptPlace(const KeptPlace&) = delete;
  KeptPlace& operator=(const KeptPlace&) = delete;

 private:
  Gtk::Widget& area_;
  bool hadFocus_ = false;
  std::string name_;
  // The focused control's place among the area's controls.
  std::size_t place_ = 0;
  double scrolled_ = 0;
};

}  // namespace torvane::ui
