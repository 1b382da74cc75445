/*
 * Connects a key handler to whichever toplevel window currently holds the owner widget, and
 * reconnects it each time the owner's hierarchy changes. The handler runs before the window's
 * default handler, so it sees each key before the focused widget does.
 */
#include "platform/ui/window_keys.h"

#include <gtkmm/window.h>

#include <utility>

namespace torvane::ui {

WindowKeys::WindowKeys(Gtk::Widget& owner, std::function<bool(GdkEventKey*)> take)
    : owner_(owner), take_(std::move(take)) {
  // The owner can be created before it is put in a window or moved later, so each hierarchy change
  // reattaches to the new toplevel.
  hierarchy_ = owner_.signal_hierarchy_changed().connect([this](Gtk::Widget*) { attach(); });
  attach();
}

WindowKeys::~WindowKeys() {
  hierarchy_.disconnect();
  keys_.disconnect();
}

void WindowKeys::attach() {
  // Drops the connection to the earlier window first, so at most one window reports keys to
  // `take_`. When the toplevel is not a Gtk::Window, for example while the owner has no parent, no
  // window is listened to.
  keys_.disconnect();
  if (auto* window = dynamic_cast<Gtk::Window*>(owner_.get_toplevel())) {
    // `false` connects before the default handler. Returning true from `take_` stops the key
    // there.
    keys_ = window->signal_key_press_event().connect(
        [this](GdkEventKey* event) { return take_(event); }, false);
  }
}

guint shortcutModifiers(const GdkEventKey& event) {
  // Bits outside the accelerator mask, such as Caps Lock or mouse buttons, are cleared. Ctrl+S
  // with Caps Lock on therefore gives just GDK_CONTROL_MASK.
  return event.state & gtk_accelerator_get_default_mod_mask();
}

}  // namespace torvane::ui
