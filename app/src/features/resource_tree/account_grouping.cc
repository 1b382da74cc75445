/*
 * Maps a project to the account group it is shown under by searching each account's stored project
 * list in turn, falling back first to the active account and then to `kDefaultAccountGroup`.
 */
#include "app/src/features/resource_tree/account_grouping.h"

#include <algorithm>

namespace torvane::app::features::resource_tree {

std::string accountOfProject(const services::AccountProjects& accountProjects,
                             const std::string& projectId,
                             const std::optional<std::string>& activeAccount) {
  for (const auto& [account, projectIds] : accountProjects) {
    if (std::find(projectIds.begin(), projectIds.end(), projectId) != projectIds.end()) {
      return account;
    }
  }
  return activeAccount.value_or(kDefaultAccountGroup);
}

}  // namespace torvane::app::features::resource_tree
