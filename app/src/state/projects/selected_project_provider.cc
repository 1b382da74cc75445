/*
 * Reads the last project from storage once, when built, and holds it as the provider's value; the
 * value is none when storage holds none.
 */
#include "app/src/state/projects/selected_project_provider.h"

#include "app/src/state/common/app_state_services.h"

namespace torvane::app::state {

std::optional<std::string> SelectedProjectNotifier::build() {
  return appStateServices().storage().getLastProject();
}

torvane::state::NotifierProvider<SelectedProjectNotifier> selectedProjectProvider(
    "selectedProjectProvider");

}  // namespace torvane::app::state
