#include "app/src/features/workspace/bodies/tab_body_factory.h"

#include "app/src/features/workspace/bodies/placeholder_body.h"
#include "app/src/features/workspace/bodies/sftp_tab.h"
#include "app/src/features/workspace/bodies/ssh_terminal_tab.h"
#include "app/src/features/workspace/overview/overview_tab.h"

namespace torvane::app {

std::unique_ptr<TabBody> makeTabBody(ScreenContext context, const WorkspaceSession& session) {
  switch (session.type) {
    case SessionType::overview:
      return std::make_unique<OverviewTab>(context, session);
    case SessionType::ssh:
      return std::make_unique<SshTerminalTab>(context, session);
    case SessionType::sftp:
      return std::make_unique<SftpTab>(context, session);
  }
  return std::make_unique<PlaceholderBody>(session);
}

}  // namespace torvane::app
