// Which signed-in account a shown project belongs to.
#pragma once

#include <optional>
#include <string>

#include "app/src/services/storage_codecs.h"

namespace torvane::app::features::resource_tree {

// Projects listed by no account, with no active account either, are shown under this name.
inline constexpr char kDefaultAccountGroup[] = "default";

// The first account in stored order that lists the project; else the active account; else
// "default".
std::string accountOfProject(const services::AccountProjects& accountProjects,
                             const std::string& projectId,
                             const std::optional<std::string>& activeAccount);

}  // namespace torvane::app::features::resource_tree
