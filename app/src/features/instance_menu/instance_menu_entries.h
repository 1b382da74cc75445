// Which entries the instance context menu offers for an instance, in their order.
#pragma once

#include <vector>

#include "app/src/features/instance_actions/instance_action.h"

namespace torvane::app::features::instance_menu {

struct InstanceMenuEntry {
  // A row of the action table; none for a divider.
  const instance_actions::InstanceAction* action = nullptr;

  bool isDivider() const { return action == nullptr; }
  bool operator==(const InstanceMenuEntry&) const = default;
};

// By the instance's facts (its exact status text and its operating system); the instance tools
// come last, after a divider, for every instance.
std::vector<InstanceMenuEntry> instanceMenuEntries(const instance_actions::InstanceFacts& facts);

}  // namespace torvane::app::features::instance_menu
