// The selected projects, each with its load state and instances.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/src/state/instances/project_aware_instance.h"
#include "torvane/schema/records_gcloud.h"

namespace torvane::app::state {

// Loading (no error, no instances), loaded (the list) or failed (the error, no instances).
struct ProjectLoadState {
  bool isLoading = false;
  std::optional<std::string> error;
  std::vector<GcpInstance> instances;

  static ProjectLoadState loading() { return {true, std::nullopt, {}}; }
  static ProjectLoadState loaded(std::vector<GcpInstance> list) {
    return {false, std::nullopt, std::move(list)};
  }
  static ProjectLoadState failed(std::string printedError) {
    return {false, std::move(printedError), {}};
  }

  size_t instanceCount() const { return instances.size(); }
  bool operator==(const ProjectLoadState&) const = default;
};

// An insertion-ordered map from project id to load state.
class ProjectStates {
 public:
  using Entry = std::pair<std::string, ProjectLoadState>;

  const std::vector<Entry>& entries() const { return entries_; }
  const ProjectLoadState* find(const std::string& projectId) const;
  // An existing id keeps its place.
  ProjectStates with(const std::string& projectId, ProjectLoadState state) const;
  ProjectStates without(const std::string& projectId) const;

  bool operator==(const ProjectStates&) const = default;

 private:
  std::vector<Entry> entries_;
};

// What the projects' lists say of one instance.
struct ListedInstance {
  // Its project is selected and its list loaded: neither loading nor failed.
  bool known = false;
  // Its record in that list; none when the list no longer holds it.
  std::optional<GcpInstance> record;
};

struct MultiProjectState {
  // In the order the projects were added; never repeats an id.
  std::vector<std::string> selectedProjectIds;
  ProjectStates projectStates;
  bool isRefreshing = false;

  bool isSelected(const std::string& projectId) const;

  // The instances of the selected projects that loaded, in selection and list order.
  std::vector<ProjectAwareInstance> allInstances() const;
  size_t totalInstances() const;
  std::vector<std::string> projectsWithError() const;
  std::vector<std::string> loadingProjects() const;
  bool hasLoadingProjects() const { return !loadingProjects().empty(); }
  // The instance of that name in that zone of the project.
  ListedInstance listedInstance(const std::string& projectId, const std::string& zone,
                                const std::string& name) const;

  bool operator==(const MultiProjectState&) const = default;
};

}  // namespace torvane::app::state
