// The body of a tab whose screen is not built yet: the file browser.
#pragma once

#include "app/src/features/workspace/tab_body.h"
#include "app/src/state/workspace/workspace_session.h"

namespace torvane::app::features::workspace {

// Named "sftp-body"; shows the tab's label.
class PlaceholderBody : public TabBody {
 public:
  explicit PlaceholderBody(const state::WorkspaceSession& session);
};

}  // namespace torvane::app::features::workspace
