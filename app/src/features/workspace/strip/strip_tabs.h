// The tabs the strip is made of, each with its right-click menu: labelled tabs that can be
// dragged, icon-only tabs for pinned sessions, and group chips holding their member tabs.
#pragma once

#include <gtkmm/widget.h>

#include <map>
#include <string>
#include <vector>

#include "app/src/features/screen_context.h"
#include "app/src/state/workspace/workspace_state.h"

namespace torvane::app::features::workspace {

// What every tab of one rendering of the strip reads.
struct StripData {
  ScreenContext context;
  state::WorkspaceState workspace;

  bool isActive(const state::WorkspaceSession& session) const {
    return workspace.activeId == session.id;
  }
  // The same tabs, groups and texts: only which tab is active may differ.
  bool showsTheSameTabsAs(const StripData& other) const;

  // The language the texts were made in.
  std::string language;
};

// Marks the tabs made for `strip` as `now` says, for a change of the active tab alone.
void markActiveTabs(const std::map<std::string, Gtk::Widget*>& tabs, const StripData& now);

// A labelled, draggable tab. Managed.
Gtk::Widget& makeLabelledTab(const StripData& strip, const state::WorkspaceSession& session);
// A pinned session's icon tab, named "pinned-tab-<id>": no label, no close button, no drag.
// Managed.
Gtk::Widget& makePinnedTab(const StripData& strip, const state::WorkspaceSession& session);
// The chip of a group: a header, named "group-header", in the group's colour with its label and
// menu, followed by its members' tabs, each put in `memberTabs` by session id. `groupId` may name
// no group: the chip is grey, unlabelled. Managed.
Gtk::Widget& makeGroupChip(const StripData& strip, const std::string& groupId,
                           const std::vector<state::WorkspaceSession>& members,
                           std::map<std::string, Gtk::Widget*>& memberTabs);

}  // namespace torvane::app::features::workspace
