#include "platform/ui/accessible_name.h"

#include <atkmm/object.h>

namespace torvane::ui {

namespace {

// The tooltip is in the name already: as the toolkit's description too, a reader would say it
// twice, and twice more each time it changes.
void tooltipInName(Gtk::Widget& control, const std::string& words) {
  control.set_tooltip_text(words);
  if (const Glib::RefPtr<Atk::Object> accessible = control.get_accessible()) {
    accessible->set_description("");
  }
}

}  // namespace

void nameIconControl(Gtk::Widget& control, const std::string& words) {
  tooltipInName(control, words);
  nameControl(control, words);
}

void nameItemControl(Gtk::Widget& control, const std::string& words, const std::string& item) {
  tooltipInName(control, words);
  nameControl(control, words + ": " + item);
}

void nameControl(Gtk::Widget& control, const std::string& words) {
  if (const Glib::RefPtr<Atk::Object> accessible = control.get_accessible()) {
    accessible->set_name(words);
  }
}

void captionField(Gtk::Label& caption, Gtk::Widget& field) {
  caption.set_mnemonic_widget(field);
  nameControl(field, caption.get_text());
}

void hintField(Gtk::Entry& field, const std::string& hint, const std::string& name) {
  field.set_placeholder_text(hint);
  nameControl(field, name);
}

}  // namespace torvane::ui
