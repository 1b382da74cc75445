/*
 * Supplies the selected project, starting from the last project stored in app storage, which may
 * be none.
 */
#include "app/src/features/gcloud_provider/selected_project_provider.h"

#include "app/src/features/gcloud_provider/app_state_services.h"

namespace torvane::app {

std::optional<std::string> SelectedProjectNotifier::build() {
  return appStateServices().storage().getLastProject();
}

state::NotifierProvider<SelectedProjectNotifier> selectedProjectProvider("selectedProjectProvider");

}  // namespace torvane::app
