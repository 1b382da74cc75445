// The look of the tab strip: its style classes, and the theme it is shown in.
#pragma once

#include <gtkmm/widget.h>

namespace torvane::app {

// Puts the strip's style classes on the widget's screen, once:
//   "workspace-tab" with "active-tab" (bold, the primary colour under it) and "drop-target" (a
//   primary bar on its left), "dragged-tab", "pinned-zone" (closed by an outline on its right),
//   "tab-group" and "group-header" (rounded; their colours are the group's own).
void ensureWorkspaceStyle(Gtk::Widget& widget);

// Whether the widget is shown in a dark theme: the page colour of the theme is dark.
bool darkThemeShown(Gtk::Widget& widget);

}  // namespace torvane::app
