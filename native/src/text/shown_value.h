// Values quoted in error texts, which the user reads: a long one is named by its beginning.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace torvane::native::text {

// `value` itself when it has at most `longest` bytes, else its beginning (not cut inside a UTF-8
// sequence) followed by "…".
std::string shownValue(std::string_view value, size_t longest = 80);

}  // namespace torvane::native::text
