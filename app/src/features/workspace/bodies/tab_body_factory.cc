/*
 * Picks the tab body by the session's type; a type with no case here gets a placeholder body.
 */
#include "app/src/features/workspace/bodies/tab_body_factory.h"

#include "app/src/features/workspace/bodies/placeholder_body.h"
#include "app/src/features/workspace/bodies/sftp_tab.h"
#include "app/src/features/workspace/bodies/ssh_terminal_tab.h"
#include "app/src/features/workspace/overview/overview_tab.h"

namespace torvane::app::features::workspace {

// The switch has no default, so a type it does not list leaves it and reaches the placeholder
// return.
std::unique_ptr<TabBody> makeTabBody(ScreenContext context,
                                     const state::WorkspaceSession& session) {
  switch (session.type) {
    case state::SessionType::overview:
      return std::make_unique<OverviewTab>(context, session);
    case state::SessionType::ssh:
      return std::make_unique<SshTerminalTab>(context, session);
    case state::SessionType::sftp:
      return std::make_unique<SftpTab>(context, session);
  }
  return std::make_unique<PlaceholderBody>(session);
}

}  // namespace torvane::app::features::workspace
