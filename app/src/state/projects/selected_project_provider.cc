#include "app/src/state/projects/selected_project_provider.h"

#include "app/src/state/common/app_state_services.h"

namespace torvane::app {

std::optional<std::string> SelectedProjectNotifier::build() {
  return appStateServices().storage().getLastProject();
}

state::NotifierProvider<SelectedProjectNotifier> selectedProjectProvider("selectedProjectProvider");

}  // namespace torvane::app
