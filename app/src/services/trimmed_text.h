// Texts without the white space around them.
#pragma once

#include <string>
#include <string_view>

namespace torvane::app::services {

// The UTF-8 `text` without the white space of any script, nor byte-order marks, at either end:
// ids pasted from a web page often carry a non-breaking space. Inner white space is kept, and so
// is a text that is not valid UTF-8 from the first invalid byte on.
std::string trimmedText(std::string_view text);

}  // namespace torvane::app::services
