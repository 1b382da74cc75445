#include "app/src/features/projects/project_filter.h"

#include "app/src/features/common/lower_cased.h"

namespace torvane::app {
namespace {

bool containsIgnoringCase(const std::string& text, const std::string& lowerQuery) {
  return lowerCased(text).find(lowerQuery) != std::string::npos;
}

}  // namespace

bool projectMatchesSearch(const GcpProject& project, const std::string& searchText) {
  const std::string query = lowerCased(searchText);
  if (containsIgnoringCase(project.projectId, query)) return true;
  return project.name && containsIgnoringCase(*project.name, query);
}

}  // namespace torvane::app
