// Stable widget names for tests and the widget search.
#pragma once

#include <gtkmm/widget.h>

#include <string>

namespace torvane::ui {

// Gives a widget the stable name that tests and the widget search find it by; returns it for
// chaining, e.g. `box.add(named(*Gtk::manage(new Gtk::Button("OK")), "ok-button"))`.
template <class W>
W& named(W& widget, const std::string& name) {
  widget.set_name(name);
  return widget;
}

}  // namespace torvane::ui
