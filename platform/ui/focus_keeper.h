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

}  // namespace torvane::ui
