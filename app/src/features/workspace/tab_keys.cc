/*
 * Turns a key press into a tab command, or into nothing. The set of shortcut modifiers picks which
 * keys count, each key is compared upper-cased, and the keypad and left-tab forms count the same
 * as the main keys.
 */
#include "app/src/features/workspace/tab_keys.h"

#include <gdk/gdkkeysyms.h>

#include "platform/ui/window_keys.h"

namespace torvane::app::features::workspace {

std::optional<TabKey> tabKeyOf(const GdkEventKey& event) {
  const guint modifiers = ui::shortcutModifiers(event);
  // Upper-casing lets a lower-case w keyval match GDK_KEY_W.
  const guint key = gdk_keyval_to_upper(event.keyval);
  const bool pageUp = key == GDK_KEY_Page_Up || key == GDK_KEY_KP_Page_Up;
  const bool pageDown = key == GDK_KEY_Page_Down || key == GDK_KEY_KP_Page_Down;
  const bool tab = key == GDK_KEY_Tab || key == GDK_KEY_KP_Tab || key == GDK_KEY_ISO_Left_Tab;
  // The modifiers must equal the set exactly, so any further modifier that shortcutModifiers
  // reports matches no branch.
  if (modifiers == GDK_CONTROL_MASK) {
    if (pageUp) return TabKey{TabCommand::previous};
    if (pageDown || tab) return TabKey{TabCommand::next};
  }
  if (modifiers == (GDK_CONTROL_MASK | GDK_SHIFT_MASK)) {
    // Shift turns Tab into ISO_Left_Tab.
    if (tab) return TabKey{TabCommand::previous};
    if (pageUp) return TabKey{TabCommand::moveLeft};
    if (pageDown) return TabKey{TabCommand::moveRight};
    if (key == GDK_KEY_W) return TabKey{TabCommand::close};
  }
  if (modifiers == GDK_MOD1_MASK && key >= GDK_KEY_1 && key <= GDK_KEY_9) {
    // Alt+1 gives position 0 and Alt+9 gives 8.
    return TabKey{TabCommand::choose, static_cast<int>(key - GDK_KEY_1)};
  }
  return std::nullopt;
}

}  // namespace torvane::app::features::workspace
