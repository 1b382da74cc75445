// An instance's power state in the active language, as every screen that shows one says it: the
// tree's rows and tooltips, the overview's header, the diagnostics and the manual lookup.
#pragma once

#include <string>
#include <string_view>

namespace torvane::app::features::common {

// The state of one instance; a state the cloud adds later shows as the cloud writes it.
std::string instanceStatusWord(std::string_view status);

}  // namespace torvane::app::features::common
