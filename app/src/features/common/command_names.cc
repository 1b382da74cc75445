#include "app/src/features/common/command_names.h"

#include "app/src/services/project_id.h"
#include "app/src/state/snapshots/resource_name_rule.h"
#include "platform/ui/texts.h"
#include "platform/ui/visible_text.h"

namespace torvane::app::features::common {
namespace {

std::optional<std::string> brokenName(const CommandNames& names) {
  if (!services::isValidProjectId(names.projectId)) return names.projectId;
  for (const std::string& name : names.resources) {
    if (state::resourceNameProblem(name)) return name;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> whyNoCommand(const CommandNames& names) {
  const std::optional<std::string> broken = brokenName(names);
  if (!broken) return std::nullopt;
  return ui::compose(
      // TRANSLATORS: %1 is a name the cloud gave (a VM's, a disk's, a zone's or a project's).
      ui::tr("No command is offered: the name \"%1\" breaks the cloud's naming rule."),
      {ui::visibleText(*broken)});
}

}  // namespace torvane::app::features::common
