#include "app/src/features/snapshot_manager_dialog/name_rule_message.h"

#include "platform/ui/texts.h"

namespace torvane::app {

std::string nameRuleMessage(ResourceNameProblem problem) {
  switch (problem) {
    case ResourceNameProblem::missing:
      return ui::tr("Name is required");
    case ResourceNameProblem::tooLong:
      return ui::tr("Maximum 63 characters");
    case ResourceNameProblem::badFirstCharacter:
      return ui::tr("Must start with a lowercase letter");
    case ResourceNameProblem::badCharacter:
      return ui::tr("Only lowercase letters, digits and hyphens");
    case ResourceNameProblem::endsWithHyphen:
      return ui::tr("Cannot end with a hyphen");
  }
  return {};
}

}  // namespace torvane::app
