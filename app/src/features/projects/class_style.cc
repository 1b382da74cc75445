/*
 * Style helpers driven by a class. styleWhileClassed gives a widget its own CSS provider, with a
 * rule that matches only while the widget carries the class; setStyleClass adds or removes that
 * class, which switches the declarations on or off.
 */
#include "app/src/features/projects/class_style.h"

#include <gtkmm/cssprovider.h>
#include <gtkmm/stylecontext.h>

namespace torvane::app {

void styleWhileClassed(Gtk::Widget& widget, const std::string& styleClass,
                       const std::string& declarations) {
  auto provider = Gtk::CssProvider::create();
  provider->load_from_data("." + styleClass + " { " + declarations + " }");
  // One level above application priority, so these declarations override application-priority
  // rules for this widget.
  widget.get_style_context()->add_provider(provider, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION + 1);
}

void setStyleClass(Gtk::Widget& widget, const std::string& styleClass, bool present) {
  const Glib::RefPtr<Gtk::StyleContext> style = widget.get_style_context();
  if (present) {
    style->add_class(styleClass);
  } else {
    style->remove_class(styleClass);
  }
}

}  // namespace torvane::app
