/*
 * Adds and removes style classes through a widget's style context, splitting space-separated lists
 * so one call can add several classes.
 */
#include "platform/ui/style_classes.h"

#include <gtkmm/stylecontext.h>

namespace torvane::ui {
namespace {

constexpr std::string_view kTintedChipClass = "summary-chip tinted";

}  // namespace

void addStyleClasses(Gtk::Widget& widget, std::string_view classes) {
  const Glib::RefPtr<Gtk::StyleContext> style = widget.get_style_context();
  // Splits on single spaces and skips empty pieces: "filled  tone-error " adds "filled" and
  // "tone-error".
  while (!classes.empty()) {
    const std::size_t end = classes.find(' ');
    const std::string_view one = classes.substr(0, end);
    if (!one.empty()) style->add_class(std::string(one));
    if (end == std::string_view::npos) break;
    classes.remove_prefix(end + 1);
  }
}

void setStyleClass(Gtk::Widget& widget, const std::string& styleClass, bool present) {
  const Glib::RefPtr<Gtk::StyleContext> style = widget.get_style_context();
  if (present) {
    style->add_class(styleClass);
  } else {
    style->remove_class(styleClass);
  }
}

void fillWithAccent(Gtk::Widget& button, Accent accent) {
  addStyleClasses(button, "filled " + styleClassOf(accent));
}

std::string tintedChipClasses(std::string_view colourClass) {
  // With "hue-blue" this gives "summary-chip tinted hue-blue".
  return std::string(kTintedChipClass) + " " + std::string(colourClass);
}

}  // namespace torvane::ui
