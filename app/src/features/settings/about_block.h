// The "About" section: logo, product name, edition and build.
#pragma once

#include <gtkmm/widget.h>

namespace torvane::app::features::settings {

// Managed.
Gtk::Widget& buildAboutBlock();

}  // namespace torvane::app::features::settings
