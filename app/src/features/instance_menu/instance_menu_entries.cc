#include "app/src/features/instance_menu/instance_menu_entries.h"

#include <algorithm>

#include "app/src/features/instance_actions/instance_action_group.h"

namespace torvane::app {

std::vector<InstanceMenuEntry> instanceMenuEntries(const InstanceFacts& facts) {
  std::vector<const InstanceAction*> offered;
  for (const InstanceAction& action : instanceActions()) {
    if (isPlaced(action, ActionPlace::menu, facts)) offered.push_back(&action);
  }
  std::ranges::stable_sort(offered, [](const InstanceAction* a, const InstanceAction* b) {
    return std::pair(a->menuGroup, a->menuOrder) < std::pair(b->menuGroup, b->menuOrder);
  });
  // A divider between the connections and the lifecycle, and always before the tools.
  std::vector<InstanceMenuEntry> entries;
  for (const InstanceAction* action : offered) {
    const bool newGroup = !entries.empty() && entries.back().action->menuGroup != action->menuGroup;
    if (newGroup || (action->menuGroup == MenuGroup::tools && entries.empty())) {
      entries.push_back(InstanceMenuEntry{});
    }
    entries.push_back(InstanceMenuEntry{action});
  }
  return entries;
}

}  // namespace torvane::app
