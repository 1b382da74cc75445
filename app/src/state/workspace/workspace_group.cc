/*
 * Gives each group colour its label and its opaque ARGB value for the dark or light theme. The
 * value comes from the UI shade table, indexed by the enum's ordinal, so that table must follow
 * the enum's order.
 */
#include "app/src/state/workspace/workspace_group.h"

#include "platform/ui/colour.h"

namespace torvane::app::state {

std::string groupColorName(GroupColor color) {
  switch (color) {
    case GroupColor::blue:
      return "blue";
    case GroupColor::purple:
      return "purple";
    case GroupColor::green:
      return "green";
    case GroupColor::amber:
      return "amber";
    case GroupColor::red:
      return "red";
    case GroupColor::grey:
      return "grey";
  }
  // Reached only for a value outside the enumerators.
  return "grey";
}

std::uint32_t groupColorArgb(GroupColor color, bool darkTheme) {
  const ui::GroupShades& shades = ui::kGroupShades.at(static_cast<std::size_t>(color));
  return darkTheme ? shades.dark : shades.light;
}

}  // namespace torvane::app::state
