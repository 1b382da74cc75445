// The width and height fields of the connection dialogs.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace torvane::app::features::connection_dialogs {

inline constexpr std::uint32_t kDefaultWidth = 1920;
inline constexpr std::uint32_t kDefaultHeight = 1080;
inline constexpr std::uint32_t kLargestDimension = 16384;

// A text that is no whole number (empty, letters) stands for `fallback`; a whole number from 1 to
// 16384 for itself; any other number (0, negative, too large) for nothing: it is refused.
std::optional<std::uint32_t> dimensionOf(std::string_view text, std::uint32_t fallback);

}  // namespace torvane::app::features::connection_dialogs
