// The machine's clock as log lines and file names write it.
#pragma once

#include <string>

namespace torvane::native::text {

// The local time now, written with the strftime `format`, such as "%Y-%m-%dT%H:%M:%S".
std::string localTimeNow(const char* format);

}  // namespace torvane::native::text
