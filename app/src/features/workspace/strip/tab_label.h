// The words a workspace tab is known by: on the strip, in the list of all tabs, to screen readers.
#pragma once

#include <string>
#include <vector>

#include "app/src/state/workspace/workspace_session.h"

namespace torvane::app::features::workspace {

// The instance name, " · " and what the tab shows: "web-1 · SSH". While another of the `open`
// sessions is of a VM of the same name elsewhere, the name is followed by its project, and by its
// zone too when that VM is in the same project: "web (proj-a) · SSH", "web (proj-a/zone-b) · SSH".
std::string tabLabel(const state::WorkspaceSession& session,
                     const std::vector<state::WorkspaceSession>& open);

}  // namespace torvane::app::features::workspace
