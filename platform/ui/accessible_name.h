// A control that shows only an icon says what it does: its tooltip for the pointer and its
// accessible name for screen readers, the same words in the active language.
#pragma once

#include <gtkmm/widget.h>

#include <string>

namespace torvane::ui {

void nameIconControl(Gtk::Widget& control, const std::string& words);

// The accessible name alone, for a control whose words stand beside it rather than in it (a
// switch after its title, a field under its label or with only a placeholder).
void nameControl(Gtk::Widget& control, const std::string& words);

}  // namespace torvane::ui
