#include "platform/ui/accessible_name.h"

#include <atkmm/object.h>

namespace torvane::ui {

void nameIconControl(Gtk::Widget& control, const std::string& words) {
  control.set_tooltip_text(words);
  nameControl(control, words);
}

void nameControl(Gtk::Widget& control, const std::string& words) {
  if (const Glib::RefPtr<Atk::Object> accessible = control.get_accessible()) {
    accessible->set_name(words);
  }
}

}  // namespace torvane::ui
