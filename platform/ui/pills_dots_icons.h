// Small drawn pieces screens share: pills, dots and icons.
#pragma once

#include <gtkmm/image.h>
#include <gtkmm/label.h>
#include <gtkmm/widget.h>

#include <string>
#include <string_view>

#include "platform/ui/colour.h"

namespace torvane::ui {

// A small rounded label ("pill"), coloured by `classes`: a tone or hue class tints it, adding
// "filled" fills it, e.g. makePill(text, "tone-success") or makePill(text, "filled hue-blue").
// Managed.
Gtk::Label& makePill(const std::string& text, std::string_view classes);
// A filled circle (or rounded square) of `pixels` in `colour`, e.g. a project's dot. Managed.
Gtk::Widget& makeDot(int pixels, Argb colour, bool round = true);
// A 36-px disc (style class "avatar") with a 20-px icon in its middle, coloured by `classes`
// as a pill is, e.g. "tone-success" or "filled hue-green". Managed.
Gtk::Widget& makeAvatar(const std::string& iconName, std::string_view classes);
// A themed icon of `pixels`; a symbolic one takes the colour of `classes` (e.g. "tone-error",
// "hue-blue", "secondary"), else the text colour around it. Managed.
Gtk::Image& makeIcon(const std::string& iconName, int pixels, std::string_view classes = {});

}  // namespace torvane::ui
