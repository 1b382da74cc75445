/*
 * Reads named colours from a widget's style context and packs them as 8-bit-per-channel ARGB
 * integers.
 */
#include "platform/ui/theme_colour.h"

#include <gtkmm/stylecontext.h>

#include <cmath>

namespace torvane::ui {

Argb argbOf(const Gdk::RGBA& rgba) {
  auto byte = [](double value) {
    // Rounds to nearest: red 0.5, alpha 1, no green or blue gives 0xFF800000.
    return static_cast<Argb>(std::lround(value * 255.0));
  };
  return (byte(rgba.get_alpha()) << 24) | (byte(rgba.get_red()) << 16) |
         (byte(rgba.get_green()) << 8) | byte(rgba.get_blue());
}

std::optional<Argb> themeColour(Gtk::Widget& widget, const std::string& name) {
  Gdk::RGBA colour;
  if (!widget.get_style_context()->lookup_color("torvane_" + name, colour)) return std::nullopt;
  return argbOf(colour);
}

}  // namespace torvane::ui
