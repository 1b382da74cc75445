// The small coloured pieces of the tunnel manager: summary chips and card metrics.
#pragma once

#include <gtkmm/box.h>

#include <string>

#include "platform/ui/colour.h"

namespace torvane::app {

// Icon and label in `colour` on the colour at 10 % with a border at 30 %. Managed; the label
// carries `name`.
Gtk::Widget& makeSummaryChip(const std::string& label, ui::Argb colour, const std::string& iconName,
                             const std::string& name);

// A small icon and text side by side, both in `colour`. Managed; the text carries `name`.
Gtk::Widget& makeMiniMetric(const std::string& iconName, const std::string& text, ui::Argb colour,
                            const std::string& name);

}  // namespace torvane::app
