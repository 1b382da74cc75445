// The look of the workspace: its style classes, and the theme it is shown in.
#pragma once

#include <gtkmm/widget.h>

namespace torvane::app {

// Puts the strip's style classes on the widget's screen, once:
//   "workspace-tab" with "active-tab" (bold, the primary colour under it) and "drop-target" (a
//   primary bar on its left), "dragged-tab", "pinned-zone" (closed by an outline on its right),
//   "tab-group" and "group-header" (rounded; their colours are the group's own);
// and the overview's: type ("overview-headline", "-heading", "-small", "-caption", "-bold",
//   "-mono", "-quiet"), surfaces ("overview-box", "overview-chip", "resource-chip",
//   "overview-footer", "tunnel-health-card", "overview-badge", "button.overview-action") and
//   hues by name ("overview-hue-<hue>" colours text and icons, "overview-tint-<hue>" tints a
//   surface and its text, "overview-fill-<hue>" fills a badge), "field-refused", "field-custom".
void ensureWorkspaceStyle(Gtk::Widget& widget);

// Whether the widget is shown in a dark theme: the page colour of the theme is dark.
bool darkThemeShown(Gtk::Widget& widget);

}  // namespace torvane::app
