/*
 * Decides what one render of the list area shows, from the selected projects, the loaded instance
 * count and the matching count. When nothing is loaded and nothing is loading, it gathers up to
 * three project errors.
 */
#include "app/src/features/resource_tree/list_area.h"

namespace torvane::app::features::resource_tree {

namespace {

constexpr std::size_t kShownErrors = 3;

std::vector<ProjectErrorLine> firstErrors(const state::MultiProjectState& projects) {
  std::vector<ProjectErrorLine> lines;
  for (const auto& [projectId, state] : projects.projectStates.entries()) {
    if (!state.error) continue;
    // Checked only after the skip of error-free projects, so the loop stops at the fourth failing
    // project; with three or fewer, every failure is collected.
    if (lines.size() == kShownErrors) break;
    lines.push_back({projectId, state.error->find("403") != std::string::npos, *state.error});
  }
  return lines;
}

}  // namespace

ListArea decideListArea(const state::MultiProjectState& projects, std::size_t loadedCount,
                        std::size_t matchCount) {
  ListArea area;
  if (projects.selectedProjectIds.empty()) {
    area.kind = ListAreaKind::noProjects;
    return area;
  }
  const bool loading = projects.hasLoadingProjects();
  if (loadedCount == 0) {
    // A refresh whose listings have not all started yet is loading too, not empty.
    if (loading || projects.isRefreshing) {
      area.kind = ListAreaKind::loading;
      return area;
    }
    area.errors = firstErrors(projects);
    area.kind = area.errors.empty() ? ListAreaKind::noInstances : ListAreaKind::projectErrors;
    return area;
  }
  // Reached only with something loaded: 5 loaded and 0 matching gives noMatch even while projects
  // still load.
  if (matchCount == 0) {
    area.kind = ListAreaKind::noMatch;
    return area;
  }
  area.kind = ListAreaKind::tree;
  // The tree stays shown while other projects load; the indicator marks that the rest are still
  // coming.
  area.loadingIndicator = loading;
  return area;
}

}  // namespace torvane::app::features::resource_tree
