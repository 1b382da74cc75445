// Walking UTF-8 screen texts by characters rather than bytes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace torvane::app::features::common {

// The length in bytes of the character that starts at `at` (1 for a byte that starts no valid
// character, so that a broken text is still walked to its end).
std::size_t characterLengthAt(std::string_view text, std::size_t at);

// The first `count` characters of the text (the whole text when it is shorter).
std::string firstCharacters(std::string_view text, std::size_t count);

}  // namespace torvane::app::features::common
