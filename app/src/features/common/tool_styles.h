// The named style classes of the instance tools' screens, on the default screen once any of them
// is shown. Coloured texts are mixed with the theme's text colour, so they keep their contrast in
// the light and the dark scheme alike.
#pragma once

#include <gtkmm/widget.h>

#include <string>
#include <string_view>

#include "platform/ui/colour.h"

namespace torvane::app {

// Puts the style sheet on the default screen; later calls do nothing.
void useToolStyles();

// The hues the tools colour texts, icons and chips with.
enum class Hue {
  green,
  amber,
  red,
  grey,
  orange,
  blue,
  lightBlue,
  teal,
  indigo,
  deepPurple,
  snapshotReady,
  snapshotCreating,
  snapshotFailed
};

// "tool-text-<hue>": text (or a symbolic icon) in the hue; "tool-tinted-<hue>": the same on a
// rounded background tinted with it.
std::string textClass(Hue hue);
std::string tintedClass(Hue hue);

// The hue of one of the named palette colours the tools use (grey for any other).
Hue hueOf(ui::Argb colour);

// Adds each class to the widget's style context; returns the widget for chaining.
Gtk::Widget& withClasses(Gtk::Widget& widget, std::initializer_list<std::string_view> classes);

// Adds or takes away one class; does nothing without a widget.
void setClass(Gtk::Widget* widget, const std::string& styleClass, bool present);

}  // namespace torvane::app
