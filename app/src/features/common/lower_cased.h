// Case-insensitive matching of screen texts: searches compare lower-cased texts.
#pragma once

#include <string>
#include <string_view>

namespace torvane::app::features::common {

// Lower case for any script; ASCII text takes a fast path.
std::string lowerCased(std::string_view text);

}  // namespace torvane::app::features::common
