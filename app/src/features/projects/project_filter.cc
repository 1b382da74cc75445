#include "app/src/features/projects/project_filter.h"

#include <glibmm/ustring.h>

namespace torvane::app {
namespace {

bool containsIgnoringCase(const std::string& text, const std::string& lowerQuery) {
  return Glib::ustring(text).lowercase().raw().find(lowerQuery) != std::string::npos;
}

}  // namespace

bool projectMatchesSearch(const GcpProject& project, const std::string& searchText) {
  const std::string query = Glib::ustring(searchText).lowercase().raw();
  if (containsIgnoringCase(project.projectId, query)) return true;
  return project.name && containsIgnoringCase(*project.name, query);
}

}  // namespace torvane::app
