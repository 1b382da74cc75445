// Reading the seconds typed for a custom refresh interval.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace torvane::app::features::settings {

// The whole text as a decimal integer (an optional leading minus, then digits only); none for an
// empty text, any other character, or a number a signed 64-bit integer cannot hold.
std::optional<std::int64_t> parseCustomSeconds(std::string_view text);

}  // namespace torvane::app::features::settings
