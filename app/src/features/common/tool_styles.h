// The named style classes of the instance tools' screens, whose rules are in the application's
// style sheet. Coloured texts take the hue's readable shade, so they keep their contrast in the
// light and the dark scheme alike.
#pragma once

#include <gtkmm/widget.h>

#include <string>
#include <string_view>

#include "platform/ui/colour.h"

namespace torvane::app {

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

// The style sheet's hue (or outcome tone) class: text, or a symbolic icon, in the hue; the tinted
// form ("summary-chip tinted" with it) is the same on a rounded background tinted with the hue.
// Snapshot states take the outcome tones.
std::string textClass(Hue hue);
std::string tintedClass(Hue hue);

// The hue of one of the named palette colours the tools use (grey for any other).
Hue hueOf(ui::Argb colour);

// Adds each class (or space-separated classes) to the widget; returns the widget for chaining.
Gtk::Widget& withClasses(Gtk::Widget& widget, std::initializer_list<std::string_view> classes);

// Adds or takes away one class; does nothing without a widget.
void setClass(Gtk::Widget* widget, const std::string& styleClass, bool present);

}  // namespace torvane::app
