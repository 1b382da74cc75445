// The explanation of a tunnel failure kind, in the active language.
#pragma once

#include <string>
#include <string_view>

namespace torvane::app::features::tunnel_manager {

// Exact, case-sensitive match on the failure kinds; any other code gets the generic text.
std::string tunnelErrorMessage(std::string_view code);

}  // namespace torvane::app::features::tunnel_manager
