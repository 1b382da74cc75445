// Small drawn pieces screens share: pills, dots, coloured icons, and one-off styling of a widget.
#pragma once

#include <gtkmm/image.h>
#include <gtkmm/label.h>
#include <gtkmm/widget.h>

#include <optional>
#include <string>

#include "platform/ui/colour.h"

namespace torvane::ui {

// Adds CSS declarations (e.g. "color: red; font-weight: bold;") for this widget alone, above the
// theme. Calling it again adds to what was set before.
void styleWidget(Gtk::Widget& widget, const std::string& declarations);

// A small rounded label: `text` in `foreground` on `background`. Managed.
Gtk::Label& makePill(const std::string& text, Argb foreground, Argb background, bool bold = true);
// A filled circle (or rounded square) of `pixels` in `colour`, e.g. a project's dot. Managed.
Gtk::Widget& makeDot(int pixels, Argb colour, bool round = true);
// A themed icon of `pixels`, drawn in `colour` when given (symbolic icons take it). Managed.
Gtk::Image& makeIcon(const std::string& iconName, int pixels,
                     std::optional<Argb> colour = std::nullopt);

}  // namespace torvane::ui
