// What the resource tree's list area shows for one render: a message, the errors, or the tree.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "app/src/state/projects/multi_project_state.h"

namespace torvane::app::features::resource_tree {

enum class ListAreaKind { noProjects, loading, projectErrors, noInstances, noMatch, tree };

struct ProjectErrorLine {
  std::string projectId;
  // The error text mentions "403".
  bool permissionDenied = false;
  // The listing's failure as the holder keeps it: told in words, its raw text under Details.
  std::string error;

  bool operator==(const ProjectErrorLine&) const = default;
};

struct ListArea {
  ListAreaKind kind = ListAreaKind::noProjects;
  // For projectErrors: the first three failed projects, in the order of the project states.
  std::vector<ProjectErrorLine> errors;
  // For the tree: some project is still loading.
  bool loadingIndicator = false;

  bool operator==(const ListArea&) const = default;
};

// Decided in order: no selection, loading with nothing loaded, errors with nothing loaded,
// nothing loaded, nothing matching, the tree.
ListArea decideListArea(const state::MultiProjectState& projects, std::size_t loadedCount,
                        std::size_t matchCount);

}  // namespace torvane::app::features::resource_tree
