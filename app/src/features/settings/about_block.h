// The "About" section: logo, product name, edition and build.
#pragma once

#include <gtkmm/label.h>
#include <gtkmm/widget.h>

#include <string>

namespace torvane::app {

// Managed.
Gtk::Widget& buildAboutBlock();

// `text` in bold blue-accent monospace on a faint blue-accent chip. Managed.
Gtk::Label& buildEditionChip(const std::string& text);

}  // namespace torvane::app
