// Program output and file lines without the blanks around them.
#pragma once

#include <string>
#include <string_view>

namespace torvane::native::text {

// `text` without the spaces, tabs and line ends at either end.
std::string trimmed(std::string_view text);

}  // namespace torvane::native::text
