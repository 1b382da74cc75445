/*
 * Builds the two small coloured widgets of the tunnel manager. Each function returns a managed
 * horizontal box holding an icon and a named label, ready for a container to take ownership.
 */
#include "app/src/features/tunnel_manager/tunnel_badges.h"

#include <gtkmm/label.h>

#include "platform/ui/pills_dots_icons.h"
#include "platform/ui/style_classes.h"
#include "platform/ui/widget_names.h"

namespace torvane::app::features::tunnel_manager {

Gtk::Widget& makeSummaryChip(const std::string& label, std::string_view colourClass,
                             const std::string& iconName, const std::string& name) {
  auto& chip =
      ui::styled(*Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 6)), "summary-chip");
  // The colour class goes on the whole chip, so the chip's style colours it, while the icon itself
  // gets no class.
  ui::addStyleClasses(chip, colourClass);
  chip.pack_start(ui::makeIcon(iconName, 16), Gtk::PACK_SHRINK);
  auto& text = ui::styled(*Gtk::manage(new Gtk::Label(label)), "small semibold");
  ui::named(text, name);
  chip.pack_start(text, Gtk::PACK_SHRINK);
  return chip;
}

Gtk::Widget& makeMiniMetric(const std::string& iconName, const std::string& text,
                            std::string_view colourClass, const std::string& name) {
  auto& metric = *Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 4));
  // Unlike the chip, the metric colours its icon and its label separately with the same class,
  // because the box itself carries no class.
  metric.pack_start(ui::makeIcon(iconName, 14, colourClass), Gtk::PACK_SHRINK);
  auto& label = ui::styled(*Gtk::manage(new Gtk::Label(text)), "caption");
  ui::addStyleClasses(label, colourClass);
  ui::named(label, name);
  metric.pack_start(label, Gtk::PACK_SHRINK);
  return metric;
}

}  // namespace torvane::app::features::tunnel_manager
