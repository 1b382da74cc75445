/*
 * Small builders for overview widgets. Each one creates a GTK widget through Gtk::manage, so the
 * container it is packed into owns it. It then applies a space-separated list of style classes
 * and, for labels and buttons, a widget name through ui::named. makeText and makeIconButton add
 * their classes through addClasses; makeGlyph hands them to withClasses.
 */
#include "app/src/features/workspace/overview/overview_widgets.h"

#include <gtkmm/box.h>

#include "platform/ui/pills_dots_icons.h"
#include "platform/ui/widget_names.h"

namespace torvane::app {

void addClasses(Gtk::Widget& widget, std::string_view classes) {
  const Glib::RefPtr<Gtk::StyleContext> style = widget.get_style_context();
  std::size_t start = 0;
  while (start < classes.size()) {
    // find gives npos once no space is left, and min caps that at the end. A doubled or leading
    // space makes an empty piece, which the check below skips, so "a  b" adds just "a" and "b".
    const std::size_t end = std::min(classes.find(' ', start), classes.size());
    if (end > start) style->add_class(std::string(classes.substr(start, end - start)));
    // Steps past the space; after the last piece start exceeds the size and the loop ends.
    start = end + 1;
  }
}

Gtk::Label& makeText(const std::string& text, std::string_view classes, const std::string& name) {
  auto& label = *Gtk::manage(new Gtk::Label(text));
  label.set_xalign(0);
  addClasses(label, classes);
  if (!name.empty()) ui::named(label, name);
  return label;
}

Gtk::Image& makeGlyph(const std::string& iconName, int pixels, std::string_view classes) {
  return withClasses(ui::makeIcon(iconName, pixels), classes);
}

Gtk::Button& makeIconButton(const std::string& iconName, const std::string& label,
                            std::string_view classes, const std::string& name) {
  auto& button = *Gtk::manage(new Gtk::Button());
  // The 16-pixel icon and the label sit 6 pixels apart, and both keep their natural width.
  auto& content = *Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 6));
  content.pack_start(ui::makeIcon(iconName, 16), Gtk::PACK_SHRINK);
  content.pack_start(*Gtk::manage(new Gtk::Label(label)), Gtk::PACK_SHRINK);
  button.add(content);
  addClasses(button, classes);
  ui::named(button, name);
  return button;
}

}  // namespace torvane::app
