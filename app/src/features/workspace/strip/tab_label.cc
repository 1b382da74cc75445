/*
 * Makes a tab's label from the VM's visible name, a place suffix only when another open session
 * has a VM of the same name, and the session's kind.
 */
#include "app/src/features/workspace/strip/tab_label.h"

#include <algorithm>

#include "platform/ui/texts.h"
#include "platform/ui/visible_text.h"

namespace torvane::app::features::workspace {
namespace {

// What tells the session's VM apart from the other VMs of its name among `open`; empty when none.
std::string placeOf(const state::WorkspaceSession& session,
                    const std::vector<state::WorkspaceSession>& open) {
  const state::ProjectAwareInstance& vm = session.instance;
  // A namesake has a VM of the same name that is not the same instance; the other tabs of the
  // session's own VM are not namesakes.
  const auto namesake = [&vm](const state::WorkspaceSession& other) {
    return other.instance.instance.name == vm.instance.name && !(other.instance == vm);
  };
  if (std::none_of(open.begin(), open.end(), namesake)) return "";
  // When a namesake shares the project, the project alone cannot tell them apart, so the zone is
  // added: web in proj-a/zone-b beside web in proj-a/zone-c gives "proj-a/zone-b"; beside web in
  // proj-x it gives "proj-a".
  const bool sameProject =
      std::any_of(open.begin(), open.end(), [&](const state::WorkspaceSession& other) {
        return namesake(other) && other.instance.projectId == vm.projectId;
      });
  return sameProject ? vm.projectId + "/" + vm.instance.zone : vm.projectId;
}

}  // namespace

std::string tabLabel(const state::WorkspaceSession& session,
                     const std::vector<state::WorkspaceSession>& open) {
  std::string kind;
  // Only the overview kind is translated; "SSH" and "SFTP" stay as they are.
  switch (session.type) {
    case state::SessionType::overview:
      kind = ui::tr("Overview");
      break;
    case state::SessionType::ssh:
      kind = "SSH";
      break;
    case state::SessionType::sftp:
      kind = "SFTP";
      break;
  }
  const std::string place = placeOf(session, open);
  // The name comes from the cloud.
  const std::string name = ui::visibleText(session.instance.instance.name);
  return (place.empty() ? name : name + " (" + place + ")") + " · " + kind;
}

}  // namespace torvane::app::features::workspace
