// Makes the body of a workspace tab for its session's type.
#pragma once

#include <memory>

#include "app/src/features/screen_context.h"
#include "app/src/features/workspace/tab_body.h"
#include "app/src/state/workspace/workspace_session.h"

namespace torvane::app::features::workspace {

// The body a session of its type shows.
std::unique_ptr<TabBody> makeTabBody(ScreenContext context, const state::WorkspaceSession& session);

}  // namespace torvane::app::features::workspace
