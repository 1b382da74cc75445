// The text of a workspace tab.
#pragma once

#include <string>

#include "app/src/state/workspace/workspace_session.h"

namespace torvane::app {

// The instance name, " · " and what the tab shows: "web-1 · SSH".
std::string tabLabel(const WorkspaceSession& session);

}  // namespace torvane::app
