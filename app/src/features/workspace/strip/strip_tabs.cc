/*
 * Builds the widgets of the strip's tabs from one StripData: labelled tabs that can be dragged,
 * icon-only tabs for pinned sessions, and group chips made of a header and their members' labelled
 * tabs. Every tab gets the tab menu through openMenuOn, which listens for a secondary-button press
 * and for the Menu key on its anchor. The menu closures capture the context, the session and the
 * groups by value, so a menu shows the strip as it was when the tab was built. Clicks, drops and
 * menu choices act on the workspace notifier taken from the context's container. markActiveTabs
 * restyles tabs already built when only the active tab changes.
 */
#include "app/src/features/workspace/strip/strip_tabs.h"

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/stylecontext.h>

#include <algorithm>

#include "app/src/features/workspace/strip/draggable_tab.h"
#include "app/src/features/workspace/strip/tab_label.h"
#include "app/src/features/workspace/strip/tab_menus.h"
#include "app/src/features/workspace/strip/width_cap.h"
#include "app/src/features/workspace/strip/workspace_style.h"
#include "app/src/features/workspace/strip/workspace_tab.h"
#include "app/src/features/workspace/tab_closing.h"
#include "app/src/state/workspace/workspace_provider.h"
#include "platform/ui/accessible_name.h"
#include "platform/ui/colour.h"
#include "platform/ui/pills_dots_icons.h"
#include "platform/ui/popup_menu.h"
#include "platform/ui/style_classes.h"
#include "platform/ui/texts.h"
#include "platform/ui/widget_names.h"

namespace torvane::app::features::workspace {
namespace {

constexpr int kPinnedIconPixels = 16;
constexpr int kHeaderMaxWidth = 140;
// Vertical offset in pixels, with x 0, of the place given to the group menu when the header is
// clicked rather than right-clicked.
constexpr int kGroupMenuOffset = 30;

const char* iconOf(state::SessionType type) {
  switch (type) {
    case state::SessionType::overview:
      return "view-grid-symbolic";
    case state::SessionType::ssh:
      return "utilities-terminal-symbolic";
    case state::SessionType::sftp:
      return "folder-symbolic";
  }
  // Reached only by a value outside the three cases, which the switch alone would leave without a
  // return.
  return "view-grid-symbolic";
}

// Opens a menu on `anchor` by a right-click at the pointer and by the Menu key below it.
void openMenuOn(Gtk::Widget& anchor, std::function<void(Gtk::Widget&, ui::PopupPlace)> open) {
  // The press mask lets the anchor receive button presses; the handler is connected with `false`
  // so it runs before the default handler, and returning true stops the press there.
  anchor.add_events(Gdk::BUTTON_PRESS_MASK);
  anchor.signal_button_press_event().connect(
      [&anchor, open](GdkEventButton* event) {
        // Only a single secondary press opens the menu; double and triple clicks arrive with other
        // event types and go on to the default handler.
        if (event->type != GDK_BUTTON_PRESS || event->button != GDK_BUTTON_SECONDARY) return false;
        // The place carries the event and no point, so the menu opens where the pointer pressed.
        open(anchor, {reinterpret_cast<GdkEvent*>(event), std::nullopt});
        return true;
      },
      false);
  // The Menu key comes with no event, so an empty place is given and the menu opens below the
  // anchor.
  anchor.signal_popup_menu().connect([&anchor, open] {
    open(anchor, {});
    return true;
  });
}

void attachTabMenu(const StripData& strip, Gtk::Widget& anchor,
                   const state::WorkspaceSession& session) {
  // The entries are made when the menu opens, from the session and groups captured here, not from
  // the workspace's state at that moment.
  openMenuOn(anchor, [context = strip.context, session, groups = strip.workspace.groups](
                         Gtk::Widget& on, ui::PopupPlace place) {
    ui::popupMenu(on, "tab-menu", tabMenuEntries(session, groups), place,
                  [context, session](const std::string& value) {
                    applyTabMenuChoice(context, session, value);
                  });
  });
}

state::WorkspaceNotifier& workspaceOf(const StripData& strip) {
  return strip.context.container.notifier(state::workspaceProvider);
}

}  // namespace

// activeId is not compared, so a switch of the active tab alone counts as the same tabs; a change
// of language counts as different, since the labels are made with ui::tr.
bool StripData::showsTheSameTabsAs(const StripData& other) const {
  return workspace.sessions == other.workspace.sessions &&
         workspace.groups == other.workspace.groups && language == other.language;
}

// Adds the active class to the tab whose id is now's activeId and removes it from every other;
// when the active session has no widget in `tabs`, no tab is marked.
void markActiveTabs(const std::map<std::string, Gtk::Widget*>& tabs, const StripData& now) {
  for (const auto& [id, tab] : tabs) {
    if (now.workspace.activeId == id) {
      ui::addStyleClasses(*tab, "active-tab");
    } else {
      ui::setStyleClass(*tab, "active-tab", false);
    }
  }
}

Gtk::Widget& makeLabelledTab(const StripData& strip, const state::WorkspaceSession& session) {
  state::WorkspaceNotifier& workspace = workspaceOf(strip);
  // The callbacks keep a copy of the id, not the session reference.
  const std::string id = session.id;
  // A tap focuses the session; the close button goes through closeTabsAsking, which asks first
  // when a shell or transfer still runs in the tab.
  auto& tab = *Gtk::manage(new WorkspaceTab(
      tabLabel(session, strip.workspace.sessions), strip.isActive(session),
      [&workspace, id] { workspace.focus(id); },
      [context = strip.context, id] { closeTabsAsking(context, {id}); }, ui::tr("Close tab")));
  // Dropping tab `dragged` on this tab calls reorderSession(dragged, id) to move it to this tab's
  // place.
  makeDraggable(tab, id, [&workspace, id](const std::string& dragged) {
    workspace.reorderSession(dragged, id);
  });
  // The menu goes on the handle, not on the whole tab, so presses on the close button never open
  // it.
  attachTabMenu(strip, tab.handle(), session);
  return tab;
}

Gtk::Widget& makePinnedTab(const StripData& strip, const state::WorkspaceSession& session) {
  state::WorkspaceNotifier& workspace = workspaceOf(strip);
  auto& tab = ui::named(*Gtk::manage(new Gtk::Button()), "pinned-tab-" + session.id);
  tab.set_relief(Gtk::RELIEF_NONE);
  tab.set_focus_on_click(false);
  ui::addStyleClasses(tab, "workspace-tab");
  if (strip.isActive(session)) ui::addStyleClasses(tab, "active-tab");
  // The icon follows the session type through iconOf.
  tab.add(ui::makeIcon(iconOf(session.type), kPinnedIconPixels));
  // Icon only: the label is its tooltip and its accessible name.
  const std::string label = tabLabel(session, strip.workspace.sessions);
  ui::nameIconControl(tab, label);
  markAsPageTab(tab, label);
  // Focusing runs a turn later through runSoon: it may rebuild the strip, deleting this button
  // inside its own click handler.
  tab.signal_clicked().connect([&tab, &workspace, id = session.id] {
    runSoon(tab, [&workspace, id] { workspace.focus(id); });
  });
  attachTabMenu(strip, tab, session);
  return tab;
}

Gtk::Widget& makeGroupChip(const StripData& strip, const std::string& groupId,
                           const std::vector<state::WorkspaceSession>& members,
                           std::map<std::string, Gtk::Widget*>& memberTabs) {
  const auto& groups = strip.workspace.groups;
  // An id found among the groups gives that group; an unknown id gives a grey group with an empty
  // label, whose menu still acts on that id.
  const auto known = std::find_if(groups.begin(), groups.end(),
                                  [&](const state::WorkspaceGroup& g) { return g.id == groupId; });
  const state::WorkspaceGroup group =
      known != groups.end() ? *known : state::WorkspaceGroup{groupId, "", state::GroupColor::grey};

  auto& chip = ui::named(*Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 2)), "tab-group");
  ui::addStyleClasses(chip, "tab-group");
  auto& header = ui::named(*Gtk::manage(new Gtk::Button()), "group-header");
  header.set_relief(Gtk::RELIEF_NONE);
  header.set_focus_on_click(false);
  header.set_valign(Gtk::ALIGN_CENTER);
  ui::addStyleClasses(header, "group-header");
  auto& label = ui::named(*Gtk::manage(new Gtk::Label(group.label)), "group-header-label");
  label.set_ellipsize(Pango::ELLIPSIZE_END);
  label.set_single_line_mode(true);
  // The label sits in a 140-pixel WidthCap, so a long group name ends in an ellipsis instead of
  // widening the header.
  auto& cap = *Gtk::manage(new WidthCap(kHeaderMaxWidth));
  cap.add(label);
  header.add(cap);
  header.get_accessible()->set_name(group.label);
  chip.pack_start(header, Gtk::PACK_SHRINK);
  // Members follow the header in the given order; each tab is recorded in memberTabs, overwriting
  // an earlier entry of the same id.
  for (const state::WorkspaceSession& member : members) {
    Gtk::Widget& tab = makeLabelledTab(strip, member);
    memberTabs[member.id] = &tab;
    chip.pack_start(tab, Gtk::PACK_SHRINK);
  }

  // The group's own colour, the one its menu's dot shows, in the shade of the theme it is shown in.
  const std::string colour = "group-" + state::groupColorName(group.color);
  ui::addStyleClasses(chip, colour);
  ui::addStyleClasses(header, "filled " + colour);

  // The theme is checked each time the menu opens, so the colour dots match the theme shown at
  // that moment.
  const auto openGroupMenu = [context = strip.context, group, &chip](Gtk::Widget& on,
                                                                     ui::PopupPlace place) {
    ui::popupMenu(on, "group-menu", groupMenuEntries(darkThemeShown(chip)), place,
                  [context, group](const std::string& value) {
                    applyGroupMenuChoice(context, group, value);
                  });
  };
  // A right-click or the Menu key opens the menu on the header itself.
  openMenuOn(header, openGroupMenu);
  header.signal_clicked().connect([&chip, openGroupMenu] {
    // A plain click opens the same menu on the whole chip, with no event, at x 0 and
    // kGroupMenuOffset pixels down.
    openGroupMenu(chip, {nullptr, Gdk::Point(0, kGroupMenuOffset)});
  });
  return chip;
}

}  // namespace torvane::app::features::workspace
