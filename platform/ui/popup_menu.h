// A pop-up menu of plain entries, opened on a widget; the choice is handled once the menu has
// closed, so a handler may rebuild the widget the menu was opened on.
#pragma once

#include <gdk/gdk.h>
#include <gtkmm/menu.h>
#include <gtkmm/widget.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace torvane::ui {

struct PopupEntry {
  // Given to the choice handler; an empty value makes a divider.
  std::string value;
  std::string label;
  // Drawn before the label when set; managed, it belongs to the menu.
  Gtk::Widget* leading = nullptr;

  static PopupEntry divider() { return {}; }
  bool isDivider() const { return value.empty(); }
};

// Where the menu opens: at the pointer of the event that asked for it, at a point of the anchor
// (its own coordinates), or below the anchor (for the Menu key).
struct PopupPlace {
  const GdkEvent* pointerEvent = nullptr;
  std::optional<Gdk::Point> point;
};

// Opens the menu (its entries named `name` + "-" + value) attached to `anchor`; `onChoice` runs
// with the chosen value in a later turn, never when the menu closes without a choice or after
// the anchor went away.
void popupMenu(Gtk::Widget& anchor, const std::string& name, const std::vector<PopupEntry>& entries,
               PopupPlace place, std::function<void(const std::string&)> onChoice);

// Called right after a menu popped up: one opened by a key (the Menu key, Shift+F10) starts with
// its first entry selected, so the keyboard is in it at once; one opened by the pointer does not.
void selectFirstWhenOpenedByKey(Gtk::Menu& menu);

}  // namespace torvane::ui
