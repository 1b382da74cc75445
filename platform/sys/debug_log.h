// The application's debug log: one line per call, in the "torvane" log domain.
#pragma once

#include <string_view>

namespace torvane::sys {

void debugLog(std::string_view line);

}  // namespace torvane::sys
