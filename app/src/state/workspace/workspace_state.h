// The workspace's value: its tabs in display order, the active one and the groups.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/src/state/workspace/workspace_group.h"
#include "app/src/state/workspace/workspace_session.h"

namespace torvane::app::state {

struct WorkspaceState {
  std::vector<WorkspaceSession> sessions;
  std::optional<std::string> activeId;
  std::vector<WorkspaceGroup> groups;

  // An absent argument keeps the old value, so activeId can never be cleared this way.
  WorkspaceState copyWith(std::optional<std::vector<WorkspaceSession>> newSessions,
                          std::optional<std::string> newActiveId,
                          std::optional<std::vector<WorkspaceGroup>> newGroups) const {
    return {newSessions ? std::move(*newSessions) : sessions, newActiveId ? newActiveId : activeId,
            newGroups ? std::move(*newGroups) : groups};
  }

  bool operator==(const WorkspaceState&) const = default;
};

}  // namespace torvane::app::state
