/*
 * Builds the context menu of one instance and pops it up over a GTK anchor widget. An action group
 * made for the instance supplies the facts that choose the entries and handles their activation,
 * and makeEntryItem draws each entry as an icon-and-label row. Each anchor keeps one AnchorState
 * in its GObject data, holding a single alive token and the menu it has open. Opening a new menu
 * cancels the one already open, and destroying the anchor closes it. The menu is heap-owned from
 * creation until it deactivates, and is then deleted on idle.
 */
#include "app/src/features/instance_menu/instance_context_menu.h"

#include <glibmm/main.h>
#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <gtkmm/menu.h>
#include <gtkmm/menuitem.h>
#include <gtkmm/separatormenuitem.h>

#include <memory>
#include <string>
#include <vector>

#include "app/src/features/instance_actions/disabled_reason.h"
#include "app/src/features/instance_actions/instance_action_group.h"
#include "app/src/features/instance_menu/instance_menu_choice.h"
#include "app/src/features/instance_menu/instance_menu_entries.h"
#include "platform/ui/alive_token.h"
#include "platform/ui/pills_dots_icons.h"
#include "platform/ui/texts.h"
#include "platform/ui/widget_names.h"

namespace torvane::app::features::instance_menu {
namespace {

constexpr int kEntryHeight = 48;
constexpr int kIconPixels = 16;

// The connections' icons are drawn plain; the lifecycle's and the tools' in their hue.
Gtk::MenuItem& makeEntryItem(const instance_actions::InstanceAction& action,
                             const instance_actions::InstanceFacts& facts,
                             const GcpInstance& record) {
  auto& item = *Gtk::manage(new Gtk::MenuItem());
  ui::named(item, "instance-menu-" + std::string(action.id));
  instance_actions::actOn(item, action);
  // A non-empty reason from disabledReason becomes the item's tooltip; an empty one leaves the
  // item without a tooltip.
  const std::string whyNot = instance_actions::disabledReason(action, facts, record);
  if (!whyNot.empty()) item.set_tooltip_text(whyNot);
  item.set_size_request(-1, kEntryHeight);
  auto& row = *Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 12));
  // Only an action with a hue outside the connections group gets a hue class; every other icon
  // gets an empty class.
  const bool tinted = action.hue && action.menuGroup != instance_actions::MenuGroup::connections;
  row.pack_start(
      ui::makeIcon(action.iconName, kIconPixels, tinted ? ui::hueClassOf(*action.hue) : ""),
      Gtk::PACK_SHRINK);
  auto& label = *Gtk::manage(new Gtk::Label(ui::tr(action.menuLabel)));
  label.set_xalign(0);
  row.pack_start(label, Gtk::PACK_EXPAND_WIDGET);
  item.add(row);
  return item;
}

// The anchor's own coordinates in the coordinates of the window it draws on.
Gdk::Rectangle pointerRectangle(Gtk::Widget& anchor, int x, int y) {
  // A widget without its own GDK window draws on an ancestor's, so its allocation offset is added:
  // a click at (5, 3) on a child allocated at (100, 40) becomes (105, 43).
  if (!anchor.get_has_window()) {
    const Gtk::Allocation allocation = anchor.get_allocation();
    x += allocation.get_x();
    y += allocation.get_y();
  }
  return Gdk::Rectangle(x, y, 1, 1);
}

// What an anchor keeps across the menus it opens: one token however often it opens one (so no
// handler piles up on a long-lived tree), and the menu it has open, which goes away with it.
struct AnchorState {
  ui::AliveToken alive;
  Gtk::Menu* openMenu = nullptr;
};

std::shared_ptr<AnchorState> anchorStateOf(Gtk::Widget& anchor) {
  using Kept = std::shared_ptr<AnchorState>;
  static constexpr char kKey[] = "torvane-instance-menu-anchor";
  GObject* object = G_OBJECT(anchor.gobj());
  // A repeat call on the same anchor returns the state already stored under kKey, so it creates no
  // second token or destroy handler.
  if (auto* kept = static_cast<Kept*>(g_object_get_data(object, kKey))) return *kept;
  auto state = std::make_shared<AnchorState>();
  state->alive = ui::aliveWhileExists(anchor);
  // The state is held weakly so that this handler does not keep it alive; on destroy, any open
  // menu is cancelled and detached from the anchor that is going away.
  ui::whenDestroyed(anchor, [weak = std::weak_ptr<AnchorState>(state)] {
    const Kept current = weak.lock();
    if (!current || current->openMenu == nullptr) return;
    Gtk::Menu* menu = current->openMenu;
    menu->cancel();
    menu->detach();
  });
  // The GObject data owns a heap-allocated shared_ptr, freed along with the object, so the state
  // lives as long as the anchor.
  g_object_set_data_full(object, kKey, new Kept(state),
                         [](gpointer kept) { delete static_cast<Kept*>(kept); });
  return state;
}

}  // namespace

void showInstanceContextMenu(ScreenContext context, Gtk::Widget& anchor, int x, int y,
                             const state::ProjectAwareInstance& instance) {
  const Glib::RefPtr<Gdk::Window> window = anchor.get_window();
  // An anchor without a window has nowhere to pop up, so nothing is shown.
  if (!window) return;
  const std::shared_ptr<AnchorState> anchorState = anchorStateOf(anchor);
  const ui::AliveToken shown = anchorState->alive;
  const Glib::RefPtr<instance_actions::InstanceActionGroup> actions =
      instance_actions::InstanceActionGroup::create(
          context.container, instance, instance_actions::ActionPlace::menu,
          [context, instance, shown](const instance_actions::InstanceAction& action) {
            // Activation is handed to a spawned coroutine so that the menu's handler returns at
            // once; shown lets it skip later snackbars once the anchor is gone.
            async::spawn(handleInstanceMenuChoice(context, action, instance, shown),
                         "instance menu action " + std::string(action.id));
          });
  const std::vector<InstanceMenuEntry> entries = instanceMenuEntries(actions->facts());
  // No entries means no menu at all, rather than an empty one.
  if (entries.empty()) return;

  // Owned here until it closes; it is deleted in a later turn, after its item's handler ran.
  auto* menu = new Gtk::Menu();
  ui::named(*menu, "instance-context-menu");
  menu->insert_action_group(instance_actions::kInstanceActionPrefix, actions);
  for (const InstanceMenuEntry& entry : entries) {
    if (entry.isDivider()) {
      menu->append(*Gtk::manage(new Gtk::SeparatorMenuItem()));
      continue;
    }
    menu->append(makeEntryItem(*entry.action, actions->facts(), instance.instance));
  }
  // Each child is shown with show_all so that its rows are visible, while the menu itself stays
  // hidden until popup.
  for (Gtk::Widget* child : menu->get_children()) child->show_all();
  // One menu per anchor: a menu that is still open is cancelled before the new one takes its
  // place.
  if (anchorState->openMenu != nullptr) anchorState->openMenu->cancel();
  anchorState->openMenu = menu;
  menu->signal_deactivate().connect([menu, weak = std::weak_ptr<AnchorState>(anchorState)] {
    // The comparison keeps a newer menu's pointer when an older menu deactivates late.
    if (const std::shared_ptr<AnchorState> state = weak.lock(); state && state->openMenu == menu)
      state->openMenu = nullptr;
    // Deleting on idle lets the activated item's handler finish before the menu is freed.
    Glib::signal_idle().connect_once([menu] { delete menu; });
  });
  menu->attach_to_widget(anchor);
  menu->popup_at_rect(window, pointerRectangle(anchor, x, y), Gdk::GRAVITY_NORTH_WEST,
                      Gdk::GRAVITY_NORTH_WEST, nullptr);
  // A menu that could not grab the pointer is not shown, and so never closes by itself.
  if (!menu->get_visible()) {
    // The pointer is cleared before the delete, so that the destroy handler never reaches a freed
    // menu.
    anchorState->openMenu = nullptr;
    delete menu;
  }
}

}  // namespace torvane::app::features::instance_menu
