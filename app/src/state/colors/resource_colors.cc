#include "app/src/state/colors/resource_colors.h"

#include <array>

#include "app/src/services/text_hash.h"

namespace torvane::app::state {

namespace {

constexpr std::array<std::uint32_t, 10> kProjectColors{
    0xFF2196F3,  // blue
    0xFF4CAF50,  // green
    0xFFFF9800,  // orange
    0xFF9C27B0,  // purple
    0xFF009688,  // teal
    0xFFE91E63,  // pink
    0xFF3F51B5,  // indigo
    0xFFFFC107,  // amber
    0xFF00BCD4,  // cyan
    0xFFFF5722,  // deep orange
};

constexpr std::array<std::uint32_t, 5> kAccountColors{
    0xFF673AB7,  // deep purple
    0xFF009688,  // teal
    0xFF3F51B5,  // indigo
    0xFF795548,  // brown
    0xFF607D8B,  // blue-grey
};

}  // namespace

std::uint32_t projectColor(std::string_view projectId) {
  return kProjectColors[services::textHash(projectId) % kProjectColors.size()];
}

std::uint32_t accountColor(std::string_view accountEmail) {
  return kAccountColors[services::textHash(accountEmail) % kAccountColors.size()];
}

}  // namespace torvane::app::state
