/*
 * Lays out the strip as the pinned zone, then the scrollable zone filling the rest. On each update
 * it only restyles the pinned tabs when just the active tab changed, and otherwise rebuilds them
 * all; the scrollable zone gets every update either way.
 */
#include "app/src/features/workspace/strip/tab_strip.h"

#include <atkmm/object.h>
#include <gtkmm/stylecontext.h>

#include "platform/ui/style_classes.h"
#include "platform/ui/widget_names.h"

namespace torvane::app::features::workspace {

TabStrip::TabStrip() : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL) {
  ui::named(*this, "workspace-tabs");
  set_size_request(-1, kHeight);
  // Screen readers meet the tabs, pinned or not, as one list of page tabs.
  get_accessible()->set_role(Atk::ROLE_PAGE_TAB_LIST);
  ui::named(pinned_, "pinned-zone");
  ui::addStyleClasses(pinned_, "pinned-zone");
  // Keeps a show_all on the strip from revealing the zone while it is empty; update sets its
  // visibility.
  pinned_.set_no_show_all(true);
  pack_start(pinned_, Gtk::PACK_SHRINK);
  pack_start(scrollable_, Gtk::PACK_EXPAND_WIDGET);
}

void TabStrip::update(const StripData& strip) {
  if (shown_ && shown_->showsTheSameTabsAs(strip)) {
    markActiveTabs(pinnedTabs_, strip);
    // The new data is stored even though the tabs are kept, so the next comparison starts from the
    // latest state.
    shown_.emplace(strip);
    scrollable_.update(strip);
    return;
  }
  shown_.emplace(strip);
  // Deleting the managed children removes them from the box; the map's raw pointers to them are
  // cleared right after.
  for (Gtk::Widget* child : pinned_.get_children()) delete child;
  pinnedTabs_.clear();
  bool anyPinned = false;
  for (const state::WorkspaceSession& session : strip.workspace.sessions) {
    if (!session.pinned) continue;
    anyPinned = true;
    Gtk::Widget& tab = makePinnedTab(strip, session);
    pinnedTabs_[session.id] = &tab;
    pinned_.pack_start(tab, Gtk::PACK_SHRINK);
  }
  pinned_.show_all_children();
  pinned_.set_visible(anyPinned);
  scrollable_.update(strip);
}

}  // namespace torvane::app::features::workspace
