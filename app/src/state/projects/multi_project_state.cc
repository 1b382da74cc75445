/*
 * Queries and copy-on-change edits over the per-project load states. ProjectStates is a vector of
 * id/state pairs searched front to back, so with and without return changed copies and leave the
 * original as it was. The instance views walk the selection, while the error and loading views
 * walk the whole map, so a project in the map but not selected still counts in projectsWithError
 * and loadingProjects.
 */
#include "app/src/state/projects/multi_project_state.h"

#include <algorithm>

namespace torvane::app::state {

// Returns a pointer into entries_, valid only as long as this ProjectStates lives; nullptr when
// the id is absent.
const ProjectLoadState* ProjectStates::find(const std::string& projectId) const {
  for (const Entry& entry : entries_) {
    if (entry.first == projectId) return &entry.second;
  }
  return nullptr;
}

ProjectStates ProjectStates::with(const std::string& projectId, ProjectLoadState state) const {
  ProjectStates copy = *this;
  for (Entry& entry : copy.entries_) {
    if (entry.first == projectId) {
      entry.second = std::move(state);
      return copy;
    }
  }
  // A new id goes last, which is what keeps the map in insertion order.
  copy.entries_.emplace_back(projectId, std::move(state));
  return copy;
}

ProjectStates ProjectStates::without(const std::string& projectId) const {
  ProjectStates copy = *this;
  // Removes every entry with the id; an id not present gives back an unchanged copy.
  std::erase_if(copy.entries_, [&](const Entry& entry) { return entry.first == projectId; });
  return copy;
}

bool MultiProjectState::isSelected(const std::string& projectId) const {
  return std::find(selectedProjectIds.begin(), selectedProjectIds.end(), projectId) !=
         selectedProjectIds.end();
}

std::vector<ProjectAwareInstance> MultiProjectState::allInstances() const {
  std::vector<ProjectAwareInstance> all;
  for (const std::string& projectId : selectedProjectIds) {
    const ProjectLoadState* state = projectStates.find(projectId);
    // A failed project adds nothing, and a loading one has an empty list, so it adds nothing
    // either.
    if (!state || state->error) continue;
    for (const GcpInstance& instance : state->instances) all.push_back({projectId, instance});
  }
  return all;
}

size_t MultiProjectState::totalInstances() const {
  // Builds the whole combined list only to count it.
  return allInstances().size();
}

std::vector<std::string> MultiProjectState::projectsWithError() const {
  std::vector<std::string> ids;
  for (const auto& [projectId, state] : projectStates.entries()) {
    if (state.error) ids.push_back(projectId);
  }
  return ids;
}

std::vector<std::string> MultiProjectState::loadingProjects() const {
  std::vector<std::string> ids;
  for (const auto& [projectId, state] : projectStates.entries()) {
    if (state.isLoading) ids.push_back(projectId);
  }
  return ids;
}

ListedInstance MultiProjectState::listedInstance(const std::string& projectId,
                                                 const std::string& zone,
                                                 const std::string& name) const {
  const ProjectLoadState* state = projectStates.find(projectId);
  // Each of these leaves known false and no record, because the lists cannot say whether the
  // instance exists.
  if (!isSelected(projectId) || !state || state->isLoading || state->error) return {};
  ListedInstance listed{.known = true, .record = std::nullopt};
  for (const GcpInstance& instance : state->instances) {
    // There is no break, so if two entries match, the last one wins.
    if (instance.zone == zone && instance.name == name) listed.record = instance;
  }
  return listed;
}

}  // namespace torvane::app::state
