// Values quoted in error texts, which the user reads: escaped as a listing shows a name
// (shown_names.h), so that no outside byte stands in the text raw, and a long one named by its
// beginning.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace torvane::native::text {

// `value` as displayName shows it when it has at most `longest` bytes, else its beginning (not cut
// inside a UTF-8 sequence) shown so, followed by "…".
std::string shownValue(std::string_view value, size_t longest = 80);

}  // namespace torvane::native::text
