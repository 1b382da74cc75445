#include "app/src/features/history/connection_type_style.h"

#include <array>
#include <string_view>
#include <utility>

#include "app/src/features/instance_actions/instance_action.h"

namespace torvane::app::features::history {

// The history colours its kinds of connection on its own; their icons are their actions'.
ConnectionTypeStyle connectionTypeStyle(const std::string& connectionType) {
  constexpr std::array<std::pair<std::string_view, ui::Argb>, 4> kHues{{
      {"rdp", ui::palette::blue},
      {"ssh", ui::palette::green},
      {"vnc", ui::palette::purple},
      {"sftp", ui::palette::orange},
  }};
  for (const auto& [type, hue] : kHues) {
    if (type == connectionType) return {hue, instance_actions::findInstanceAction(type)->iconName};
  }
  return {ui::palette::grey, "insert-link-symbolic"};
}

}  // namespace torvane::app::features::history
