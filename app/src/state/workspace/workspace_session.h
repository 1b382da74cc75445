// One tab of the workspace, on one instance.
#pragma once

#include <optional>
#include <string>

#include "app/src/state/instances/project_aware_instance.h"

namespace torvane::app::state {

enum class SessionType { overview, ssh, sftp };

struct WorkspaceSession {
  std::string id;
  SessionType type = SessionType::overview;
  ProjectAwareInstance instance;
  bool pinned = false;
  // Names a WorkspaceGroup's id; empty for an ungrouped tab.
  std::optional<std::string> groupId;

  // The instance's unique key: tunnel holds, openOnce and groupByVm match tabs by it, so all tabs
  // on one instance share it.
  std::string vmKey() const { return instance.uniqueKey(); }

  bool operator==(const WorkspaceSession& other) const {
    return id == other.id && type == other.type && instance == other.instance &&
           pinned == other.pinned && groupId == other.groupId;
  }
};

}  // namespace torvane::app::state
