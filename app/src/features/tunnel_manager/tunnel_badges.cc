#include "app/src/features/tunnel_manager/tunnel_badges.h"

#include <gtkmm/label.h>

#include "platform/ui/decorations.h"
#include "platform/ui/widget_names.h"

namespace torvane::app {

Gtk::Widget& makeSummaryChip(const std::string& label, ui::Argb colour, const std::string& iconName,
                             const std::string& name) {
  auto& chip = *Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 6));
  ui::styleWidget(chip, "background-color: " + ui::cssColour(ui::withOpacity(colour, 0.1)) +
                            "; border: 1px solid " + ui::cssColour(ui::withOpacity(colour, 0.3)) +
                            "; border-radius: 16px; padding: 2px 10px;");
  chip.pack_start(ui::makeIcon(iconName, 16, colour), Gtk::PACK_SHRINK);
  auto& text = *Gtk::manage(new Gtk::Label(label));
  ui::named(text, name);
  ui::styleWidget(text, "color: " + ui::cssColour(colour) + "; font-size: 12px; font-weight: 600;");
  chip.pack_start(text, Gtk::PACK_SHRINK);
  return chip;
}

Gtk::Widget& makeMiniMetric(const std::string& iconName, const std::string& text, ui::Argb colour,
                            const std::string& name) {
  auto& metric = *Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 4));
  metric.pack_start(ui::makeIcon(iconName, 14, colour), Gtk::PACK_SHRINK);
  auto& label = *Gtk::manage(new Gtk::Label(text));
  ui::named(label, name);
  ui::styleWidget(label, "color: " + ui::cssColour(colour) + "; font-size: 11px;");
  metric.pack_start(label, Gtk::PACK_SHRINK);
  return metric;
}

}  // namespace torvane::app
