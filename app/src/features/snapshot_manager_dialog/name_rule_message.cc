/*
 * Turns each naming-rule problem into its translated message for the field under a refused name.
 */
#include "app/src/features/snapshot_manager_dialog/name_rule_message.h"

#include "platform/ui/texts.h"

namespace torvane::app::features::snapshot_manager_dialog {

std::string nameRuleMessage(state::ResourceNameProblem problem) {
  switch (problem) {
    case state::ResourceNameProblem::missing:
      return ui::tr("Name is required");
    case state::ResourceNameProblem::tooLong:
      return ui::tr("Maximum 63 characters");
    case state::ResourceNameProblem::badFirstCharacter:
      return ui::tr("Must start with a lowercase letter");
    case state::ResourceNameProblem::badCharacter:
      return ui::tr("Only lowercase letters, digits and hyphens");
    case state::ResourceNameProblem::endsWithHyphen:
      return ui::tr("Cannot end with a hyphen");
  }
  // Reached only for a value none of the cases names; the caller then gets an empty message.
  return {};
}

}  // namespace torvane::app::features::snapshot_manager_dialog
