// The "About" section: logo, product name, edition and build.
#pragma once

#include <gtkmm/widget.h>

namespace torvane::app {

// Managed.
Gtk::Widget& buildAboutBlock();

}  // namespace torvane::app
