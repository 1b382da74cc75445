#include "app/src/features/workspace/strip/tab_label.h"

#include "platform/ui/texts.h"

namespace torvane::app {

std::string tabLabel(const WorkspaceSession& session) {
  std::string kind;
  switch (session.type) {
    case SessionType::overview:
      kind = ui::tr("Overview");
      break;
    case SessionType::ssh:
      kind = "SSH";
      break;
    case SessionType::sftp:
      kind = "SFTP";
      break;
  }
  return session.instance.instance.name + " · " + kind;
}

}  // namespace torvane::app
