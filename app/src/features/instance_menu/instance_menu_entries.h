// Which entries the instance context menu offers for an instance, in their order.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/ui/colour.h"
#include "torvane/schema/records_gcloud.h"

namespace torvane::app {

struct InstanceMenuEntry {
  // What the chosen entry hands to the handling; empty for a divider.
  std::string value;
  // The English message id; the menu shows it through ui::tr.
  std::string label;
  std::string iconName;
  std::optional<ui::Argb> iconColour;

  bool isDivider() const { return value.empty(); }
  bool operator==(const InstanceMenuEntry&) const = default;
};

// By the instance's exact status text and its operating system; the instance tools come last,
// after a divider, for every instance.
std::vector<InstanceMenuEntry> instanceMenuEntries(const GcpInstance& instance);

}  // namespace torvane::app
