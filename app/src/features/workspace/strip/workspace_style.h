// The theme the tab strip is shown in; its look is the style sheet's ("Workspace" section).
#pragma once

#include <gtkmm/widget.h>

namespace torvane::app::features::workspace {

// Whether the widget is shown in a dark theme: the page colour of the theme is dark.
bool darkThemeShown(Gtk::Widget& widget);

}  // namespace torvane::app::features::workspace
