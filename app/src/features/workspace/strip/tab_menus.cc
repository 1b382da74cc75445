/*
 * Builds the entries of the tab menu and the group menu as value and label pairs, and turns a
 * chosen value back into a call on the workspace notifier. Fixed values name single actions;
 * values starting with "addto:" or "color:" carry a group id or a colour name, read back by
 * afterPrefix. The closing choices go through closeTabsAsking, and renaming runs as a spawned
 * coroutine waiting for a dialog.
 */
#include "app/src/features/workspace/strip/tab_menus.h"

#include "app/src/features/workspace/strip/rename_group_dialog.h"
#include "app/src/features/workspace/tab_closing.h"
#include "platform/ui/pills_dots_icons.h"
#include "platform/ui/texts.h"

namespace torvane::app::features::workspace {
namespace {

constexpr int kColourDotPixels = 14;
constexpr char kAddToPrefix[] = "addto:";
constexpr char kColourPrefix[] = "color:";

// rfind from position 0 only tests whether value starts with prefix; otherwise the result is
// empty, which the callers take as no match, and "addto:" with nothing after it also does nothing.
std::string afterPrefix(const std::string& value, const std::string& prefix) {
  return value.rfind(prefix, 0) == 0 ? value.substr(prefix.size()) : std::string();
}

// Context and group are taken by value, so the coroutine frame keeps its own copies across the
// co_await; a cancelled or empty answer leaves the label unchanged.
async::Future<void> renameGroup(ScreenContext context, state::WorkspaceGroup group) {
  const std::optional<std::string> label = co_await promptGroupName(context.root, group.label);
  if (label && !label->empty()) {
    context.container.notifier(state::workspaceProvider).renameGroup(group.id, *label);
  }
}

}  // namespace

std::vector<ui::PopupEntry> tabMenuEntries(const state::WorkspaceSession& session,
                                           const std::vector<state::WorkspaceGroup>& groups) {
  std::vector<ui::PopupEntry> entries{
      {"pin", session.pinned ? ui::tr("Unpin tab") : ui::tr("Pin tab")},
      ui::PopupEntry::divider(),
      {"newgroup", ui::tr("New group from this tab")}};
  // One entry per group, in the groups' order, including a group the tab may already be in.
  for (const state::WorkspaceGroup& group : groups) {
    entries.push_back({kAddToPrefix + group.id, ui::tr("Add to group") + ": " + group.label});
  }
  entries.insert(entries.end(), {{"groupvm", ui::tr("Group all tabs of this VM")},
                                 ui::PopupEntry::divider(),
                                 {"close", ui::tr("Close tab")},
                                 {"others", ui::tr("Close others")},
                                 {"right", ui::tr("Close tabs to the right")}});
  return entries;
}

void applyTabMenuChoice(ScreenContext context, const state::WorkspaceSession& session,
                        const std::string& value) {
  state::WorkspaceNotifier& workspace = context.container.notifier(state::workspaceProvider);
  // A value matching no branch falls through all of them and changes nothing.
  if (value == "pin")
    workspace.togglePin(session.id);
  else if (value == "newgroup")
    workspace.newGroupFromSession(session.id);
  else if (value == "groupvm")
    workspace.groupByVm(session.vmKey());
  else if (value == "close")
    closeTabsAsking(context, {session.id});
  else if (value == "others")
    closeTabsAsking(context, workspace.othersOf(session.id));
  else if (value == "right")
    closeTabsAsking(context, workspace.toRightOf(session.id));
  else if (const std::string group = afterPrefix(value, kAddToPrefix); !group.empty())
    workspace.addToGroup(session.id, group);
}

std::vector<ui::PopupEntry> groupMenuEntries(bool darkTheme) {
  std::vector<ui::PopupEntry> entries{{"rename", ui::tr("Rename group…")}};
  // One entry per palette colour, in palette order, each with a dot in that colour's shade for the
  // theme.
  for (state::GroupColor colour : state::kGroupPalette) {
    const std::string name = groupColorName(colour);
    entries.push_back({kColourPrefix + name, name,
                       &ui::makeDot(kColourDotPixels, groupColorArgb(colour, darkTheme))});
  }
  entries.insert(entries.end(), {ui::PopupEntry::divider(),
                                 {"ungroup", ui::tr("Ungroup")},
                                 {"close", ui::tr("Close group")}});
  return entries;
}

void applyGroupMenuChoice(ScreenContext context, const state::WorkspaceGroup& group,
                          const std::string& value) {
  state::WorkspaceNotifier& workspace = context.container.notifier(state::workspaceProvider);
  if (value == "rename") {
    async::spawn(renameGroup(context, group), "group rename");
  } else if (value == "ungroup") {
    workspace.ungroup(group.id);
  } else if (value == "close") {
    closeTabsAsking(context, workspace.membersOf(group.id));
  } else if (const std::string name = afterPrefix(value, kColourPrefix); !name.empty()) {
    // The name is matched against the palette's names; a name not in the palette changes nothing.
    for (state::GroupColor colour : state::kGroupPalette) {
      if (groupColorName(colour) == name) workspace.recolorGroup(group.id, colour);
    }
  }
}

}  // namespace torvane::app::features::workspace
