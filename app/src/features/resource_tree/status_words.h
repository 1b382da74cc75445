// The words of the status chips above the tree, in the active language: each names the instances
// it shows (a row says the state of its one instance with instanceStatusWord).
#pragma once

#include <string>
#include <string_view>

namespace torvane::app::features::resource_tree {

// The label of the chip that filters by `status` ("All" for every status).
std::string statusChipLabel(std::string_view status);

}  // namespace torvane::app::features::resource_tree
