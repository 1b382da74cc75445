// A coloured group of tabs.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace torvane::app::state {

// In palette order.
enum class GroupColor { blue, purple, green, amber, red, grey };

inline constexpr std::array<GroupColor, 6> kGroupPalette{GroupColor::blue,  GroupColor::purple,
                                                         GroupColor::green, GroupColor::amber,
                                                         GroupColor::red,   GroupColor::grey};

// The colour's label and identifier, such as "amber".
std::string groupColorName(GroupColor color);
// 0xAARRGGBB, fully opaque, for the dark or the light theme.
std::uint32_t groupColorArgb(GroupColor color, bool darkTheme);

struct WorkspaceGroup {
  std::string id;
  std::string label;
  GroupColor color = GroupColor::blue;

  bool operator==(const WorkspaceGroup&) const = default;
};

}  // namespace torvane::app::state
