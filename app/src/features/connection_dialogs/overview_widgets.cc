/*
 * Makes small managed widgets: a left-aligned label with style classes and an optional name, and a
 * button showing a 16-pixel icon before its label. The caller must pack each widget into a
 * container.
 */
#include "app/src/features/connection_dialogs/overview_widgets.h"

#include <gtkmm/box.h>

#include "platform/ui/pills_dots_icons.h"
#include "platform/ui/style_classes.h"
#include "platform/ui/widget_names.h"

namespace torvane::app {

Gtk::Label& makeText(const std::string& text, std::string_view classes, const std::string& name) {
  auto& label = *Gtk::manage(new Gtk::Label(text));
  label.set_xalign(0);
  ui::addStyleClasses(label, classes);
  if (!name.empty()) ui::named(label, name);
  return label;
}

Gtk::Button& makeIconButton(const std::string& iconName, const std::string& label,
                            std::string_view classes, const std::string& name) {
  auto& button = *Gtk::manage(new Gtk::Button());
  auto& content = *Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 6));
  content.pack_start(ui::makeIcon(iconName, 16), Gtk::PACK_SHRINK);
  content.pack_start(*Gtk::manage(new Gtk::Label(label)), Gtk::PACK_SHRINK);
  button.add(content);
  ui::addStyleClasses(button, classes);
  // Unlike makeText, the button is named even when name is empty.
  ui::named(button, name);
  return button;
}

}  // namespace torvane::app
