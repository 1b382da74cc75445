// The stable hash of a text that ids and colours are chosen by.
#pragma once

#include <cstdint>
#include <string_view>

namespace torvane::app::services {

// A stable 30-bit hash of a text (one-at-a-time over its UTF-16 code units, with the final
// mixing), never 0. Notification ids and the project and account colours come from it, so it
// must not change between runs or versions.
std::uint32_t textHash(std::string_view utf8);

}  // namespace torvane::app::services
