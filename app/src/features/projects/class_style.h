// Styling that comes and goes with a style class, for decorations that follow the state.
#pragma once

#include <gtkmm/widget.h>

#include <string>

namespace torvane::app {

// Gives `widget` the CSS declarations while it carries `styleClass`.
void styleWhileClassed(Gtk::Widget& widget, const std::string& styleClass,
                       const std::string& declarations);
void setStyleClass(Gtk::Widget& widget, const std::string& styleClass, bool present);

}  // namespace torvane::app
