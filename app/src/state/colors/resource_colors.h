// The colours that tell projects and accounts apart, the same for one id wherever it is shown.
#pragma once

#include <cstdint>
#include <string_view>

namespace torvane::app::state {

// 0xAARRGGBB: text hash mod 10 into blue, green, orange, purple, teal, pink, indigo, amber, cyan,
// deep orange.
std::uint32_t projectColor(std::string_view projectId);
// 0xAARRGGBB: text hash mod 5 into deep purple, teal, indigo, brown, blue-grey.
std::uint32_t accountColor(std::string_view accountEmail);

}  // namespace torvane::app::state
