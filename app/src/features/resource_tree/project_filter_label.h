// How the project dropdown names a project in its narrow space.
#pragma once

#include <string>
#include <string_view>

namespace torvane::app::features::resource_tree {

// Ids of up to 20 characters whole; longer ones as their first 18 characters and "...".
std::string projectFilterLabel(std::string_view projectId);

}  // namespace torvane::app::features::resource_tree
