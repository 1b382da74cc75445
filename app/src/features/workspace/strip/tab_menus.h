// The right-click menu of a tab and the menu of a group's header: their entries, and what each
// choice does to the workspace.
#pragma once

#include <string>
#include <vector>

#include "app/src/features/screen_context.h"
#include "app/src/state/workspace/workspace_provider.h"
#include "platform/ui/popup_menu.h"

namespace torvane::app::features::workspace {

// "pin", "newgroup", "addto:<group id>" for every group, "groupvm", "close", "others", "right".
std::vector<ui::PopupEntry> tabMenuEntries(const state::WorkspaceSession& session,
                                           const std::vector<state::WorkspaceGroup>& groups);
// The closing choices ask first when a shell still runs in a tab they close.
void applyTabMenuChoice(ScreenContext context, const state::WorkspaceSession& session,
                        const std::string& value);

// "rename", "color:<name>" for each colour in palette order, "ungroup", "close".
std::vector<ui::PopupEntry> groupMenuEntries(bool darkTheme);
// Renaming asks for the new label first, in a dialog over `context.root`.
void applyGroupMenuChoice(ScreenContext context, const state::WorkspaceGroup& group,
                          const std::string& value);

}  // namespace torvane::app::features::workspace
