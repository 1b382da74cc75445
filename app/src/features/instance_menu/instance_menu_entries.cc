/*
 * Chooses the actions the instance context menu offers for a set of facts. It sorts them by group
 * and by order within the group, and separates the groups with dividers.
 */
#include "app/src/features/instance_menu/instance_menu_entries.h"

#include <algorithm>

#include "app/src/features/instance_actions/instance_action_group.h"

namespace torvane::app::features::instance_menu {

std::vector<InstanceMenuEntry> instanceMenuEntries(const instance_actions::InstanceFacts& facts) {
  std::vector<const instance_actions::InstanceAction*> offered;
  for (const instance_actions::InstanceAction& action : instance_actions::instanceActions()) {
    if (isPlaced(action, instance_actions::ActionPlace::menu, facts)) offered.push_back(&action);
  }
  // stable_sort keeps table order among actions whose group and order are equal.
  std::ranges::stable_sort(offered, [](const instance_actions::InstanceAction* a,
                                       const instance_actions::InstanceAction* b) {
    return std::pair(a->menuGroup, a->menuOrder) < std::pair(b->menuGroup, b->menuOrder);
  });
  // A divider between the connections and the lifecycle, and always before the tools.
  std::vector<InstanceMenuEntry> entries;
  for (const instance_actions::InstanceAction* action : offered) {
    // entries.back() is always an action here, since every pass ends by pushing one.
    const bool newGroup = !entries.empty() && entries.back().action->menuGroup != action->menuGroup;
    // A divider marks every change of group, and it also comes first when the tools are the only
    // group offered, so tools alone yield a divider followed by the tools.
    if (newGroup || (action->menuGroup == instance_actions::MenuGroup::tools && entries.empty())) {
      entries.push_back(InstanceMenuEntry{});
    }
    entries.push_back(InstanceMenuEntry{action});
  }
  return entries;
}

}  // namespace torvane::app::features::instance_menu
