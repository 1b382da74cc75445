/*
 * Matches a project against the dialog's search text. The query is lower-cased once and then
 * looked for in the lower-cased id and, when the project has one, the name. An empty query matches
 * every project.
 */
#include "app/src/features/projects/project_filter.h"

#include "app/src/features/common/lower_cased.h"

namespace torvane::app::features::projects {
namespace {

bool containsIgnoringCase(const std::string& text, const std::string& lowerQuery) {
  return common::lowerCased(text).find(lowerQuery) != std::string::npos;
}

}  // namespace

bool projectMatchesSearch(const GcpProject& project, const std::string& searchText) {
  const std::string query = common::lowerCased(searchText);
  if (containsIgnoringCase(project.projectId, query)) return true;
  return project.name && containsIgnoringCase(*project.name, query);
}

}  // namespace torvane::app::features::projects
