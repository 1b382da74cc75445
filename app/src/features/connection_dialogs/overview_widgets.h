// Small pieces the overview, its cards and its dialogs are built from. Every widget returned is
// managed.
#pragma once

#include <gtkmm/button.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>
#include <gtkmm/widget.h>

#include <string>
#include <string_view>

namespace torvane::app {

// A left-aligned label with the classes, named when `name` is not empty.
Gtk::Label& makeText(const std::string& text, std::string_view classes = {},
                     const std::string& name = {});

// A button showing the icon before the label.
Gtk::Button& makeIconButton(const std::string& iconName, const std::string& label,
                            std::string_view classes, const std::string& name);

}  // namespace torvane::app
