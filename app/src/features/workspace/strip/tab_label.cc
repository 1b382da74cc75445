#include "app/src/features/workspace/strip/tab_label.h"

#include <algorithm>

#include "platform/ui/texts.h"
#include "platform/ui/visible_text.h"

namespace torvane::app {
namespace {

// What tells the session's VM apart from the other VMs of its name among `open`; empty when none.
std::string placeOf(const WorkspaceSession& session, const std::vector<WorkspaceSession>& open) {
  const ProjectAwareInstance& vm = session.instance;
  const auto namesake = [&vm](const WorkspaceSession& other) {
    return other.instance.instance.name == vm.instance.name && !(other.instance == vm);
  };
  if (std::none_of(open.begin(), open.end(), namesake)) return "";
  const bool sameProject =
      std::any_of(open.begin(), open.end(), [&](const WorkspaceSession& other) {
        return namesake(other) && other.instance.projectId == vm.projectId;
      });
  return sameProject ? vm.projectId + "/" + vm.instance.zone : vm.projectId;
}

}  // namespace

std::string tabLabel(const WorkspaceSession& session, const std::vector<WorkspaceSession>& open) {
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
  const std::string place = placeOf(session, open);
  // The name comes from the cloud.
  const std::string name = ui::visibleText(session.instance.instance.name);
  return (place.empty() ? name : name + " (" + place + ")") + " · " + kind;
}

}  // namespace torvane::app
