// Reading the theme's colours back from a widget's style, for what is drawn without CSS (cell
// renderers, Pango markup) and for checks of what is shown.
#pragma once

#include <gdkmm/rgba.h>
#include <gtkmm/widget.h>

#include <optional>
#include <string>

#include "platform/ui/colour.h"

namespace torvane::ui {

// The colour, opaque when `rgba` is.
Argb argbOf(const Gdk::RGBA& rgba);

// The colour the style sheet names @torvane_<name> (e.g. "success_text"), as the widget's style
// resolves it; nothing when no theme names it.
std::optional<Argb> themeColour(Gtk::Widget& widget, const std::string& name);

}  // namespace torvane::ui
