/*
 * Shows a pop-up menu on a widget and handles a choice only after the menu has closed. Each item's
 * activation queues the shared handler for an idle turn, where it runs only if the anchor is still
 * alive. The menu's deactivation queues its own deletion. A flag shared with the anchor's destroy
 * watcher lets that watcher cancel the menu only while it is open.
 */
#include "platform/ui/popup_menu.h"

#include <glibmm/main.h>
#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <gtkmm/menu.h>
#include <gtkmm/menuitem.h>
#include <gtkmm/separatormenuitem.h>

#include <memory>

#include "platform/async/unhandled_error.h"
#include "platform/ui/alive_token.h"
#include "platform/ui/widget_names.h"

namespace torvane::ui {
namespace {

Gtk::MenuItem& makeItem(const std::string& name, const PopupEntry& entry) {
  auto& item = named(*Gtk::manage(new Gtk::MenuItem()), name + "-" + entry.value);
  auto& row = *Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 8));
  if (entry.leading) row.pack_start(*entry.leading, Gtk::PACK_SHRINK);
  auto& label = *Gtk::manage(new Gtk::Label(entry.label));
  label.set_xalign(0);
  row.pack_start(label, Gtk::PACK_EXPAND_WIDGET);
  item.add(row);
  return item;
}

}  // namespace

void popupMenu(Gtk::Widget& anchor, const std::string& name, const std::vector<PopupEntry>& entries,
               PopupPlace place, std::function<void(const std::string&)> onChoice) {
  const Glib::RefPtr<Gdk::Window> window = anchor.get_window();
  // An anchor without a window gives nothing to place the menu against, so no menu is made.
  if (!window) return;
  // Owned here until it closes; deleted in a later turn, after its item's handler ran.
  auto* menu = new Gtk::Menu();
  named(*menu, name);
  const AliveToken anchorAlive = aliveWhileExists(anchor);
  // One copy of the handler is shared by the closures of all entries.
  auto handler = std::make_shared<std::function<void(const std::string&)>>(std::move(onChoice));
  for (const PopupEntry& entry : entries) {
    if (entry.isDivider()) {
      menu->append(*Gtk::manage(new Gtk::SeparatorMenuItem()));
      continue;
    }
    Gtk::MenuItem& item = makeItem(name, entry);
    item.signal_activate().connect([handler, anchorAlive, value = entry.value] {
      Glib::signal_idle().connect_once([handler, anchorAlive, value] {
        // The anchor may be destroyed between the choice and this idle turn.
        if (!isAlive(anchorAlive)) return;
        try {
          (*handler)(value);
        } catch (...) {
          async::logUnhandledError("menu choice " + value, std::current_exception());
        }
      });
    });
    menu->append(item);
  }
  menu->show_all();
  auto open = std::make_shared<bool>(true);
  menu->signal_deactivate().connect([menu, open] {
    *open = false;
    Glib::signal_idle().connect_once([menu] { delete menu; });
  });
  whenDestroyed(anchor, [menu, open] {
    if (*open) menu->cancel();
  });
  menu->attach_to_widget(anchor);
  if (place.pointerEvent) {
    menu->popup_at_pointer(place.pointerEvent);
  } else if (place.point) {
    int x = place.point->get_x();
    int y = place.point->get_y();
    // The point is in the anchor's coordinates, but a widget without its own window draws in its
    // parent's, so its allocation is added: (5, 3) on an anchor allocated at (40, 100) opens at
    // (45, 103).
    if (!anchor.get_has_window()) {
      x += anchor.get_allocation().get_x();
      y += anchor.get_allocation().get_y();
    }
    menu->popup_at_rect(window, Gdk::Rectangle(x, y, 1, 1), Gdk::GRAVITY_NORTH_WEST,
                        Gdk::GRAVITY_NORTH_WEST, nullptr);
  } else {
    menu->popup_at_widget(&anchor, Gdk::GRAVITY_SOUTH_WEST, Gdk::GRAVITY_NORTH_WEST, nullptr);
  }
  // A menu that could not grab the pointer is not shown, and so never closes by itself.
  if (!menu->get_visible()) {
    *open = false;
    // The flag is cleared first so the anchor's destroy watcher never cancels a menu already
    // deleted.
    delete menu;
    return;
  }
  selectFirstWhenOpenedByKey(*menu);
}

void selectFirstWhenOpenedByKey(Gtk::Menu& menu) {
  // The current event is a copy that must be freed, or null outside event handling.
  GdkEvent* event = gtk_get_current_event();
  const bool byKey =
      event != nullptr && (event->type == GDK_KEY_PRESS || event->type == GDK_KEY_RELEASE);
  if (event != nullptr) gdk_event_free(event);
  // Its first entry that can be chosen: the first may be disabled.
  if (byKey && menu.get_visible()) menu.select_first(true);
}

}  // namespace torvane::ui
