// The small coloured pieces of the tunnel manager: summary chips and card metrics.
#pragma once

#include <gtkmm/box.h>

#include <string>
#include <string_view>

namespace torvane::app::features::tunnel_manager {

// Icon and label on a tinted chip, coloured by `colourClass` (a tone or hue class). Managed; the
// label carries `name`.
Gtk::Widget& makeSummaryChip(const std::string& label, std::string_view colourClass,
                             const std::string& iconName, const std::string& name);

// A small icon and text side by side, both coloured by `colourClass` (a tone class or
// "secondary"). Managed; the text carries `name` and the class.
Gtk::Widget& makeMiniMetric(const std::string& iconName, const std::string& text,
                            std::string_view colourClass, const std::string& name);

}  // namespace torvane::app::features::tunnel_manager
