#include "app/src/features/common/preference_problem_text.h"

#include "app/src/services/storage_service.h"
#include "platform/ui/texts.h"

namespace torvane::app::features::common {

std::string preferenceProblemText(const plugins::PreferenceLoadProblem& problem) {
  using Kind = plugins::PreferenceLoadProblem::Kind;
  switch (problem.kind) {
    case Kind::valuesDropped:
      if (problem.keptAs.empty()) {
        // TRANSLATORS: %1 is the path of the preference file.
        return ui::compose(ui::tr("Some settings could not be read and are ignored; the "
                                  "preference file %1 was left as it is"),
                           {problem.file});
      }
      // TRANSLATORS: %1 is the path the broken preference file was renamed to.
      return ui::compose(ui::tr("Some settings could not be read and were dropped; the broken "
                                "preference file was kept as %1"),
                         {problem.keptAs});
    case Kind::unusable:
      if (problem.keptAs.empty()) {
        // TRANSLATORS: %1 is the path of the preference file.
        return ui::compose(ui::tr("The preference file %1 is broken and the defaults are used"),
                           {problem.file});
      }
      return ui::compose(
          // TRANSLATORS: %1 is the path the broken preference file was renamed to.
          ui::tr("The preference file was broken and the defaults are used; it was kept as %1"),
          {problem.keptAs});
    case Kind::unreadable:
      // TRANSLATORS: %1 is the path of the preference file, %2 the system's reason.
      return ui::compose(ui::tr("The preference file %1 cannot be read (%2): the defaults are "
                                "used and changes are not saved"),
                         {problem.file, problem.reason});
  }
  return {};
}

std::string projectLimitText(std::size_t dropped) {
  return ui::compose(
      ui::trn(
          // TRANSLATORS: %1 is the most projects that can be selected, %2 how many were dropped.
          "More projects were stored than the %1 that can be selected; %2 project was dropped",
          "More projects were stored than the %1 that can be selected; %2 projects were dropped",
          dropped),
      {std::to_string(services::StorageService::kMaxSelectedProjects), std::to_string(dropped)});
}

}  // namespace torvane::app::features::common
