// The chip the About dialog and the settings show the edition in.
#pragma once

#include <gtkmm/label.h>

#include <string>

namespace torvane::app::features::common {

// The edition in bold blue-accent monospace on a faint blue-accent chip, named `name`. Managed.
Gtk::Label& editionChip(const std::string& name);

}  // namespace torvane::app::features::common
