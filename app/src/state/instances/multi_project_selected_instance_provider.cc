/*
 * Defines the provider for the selected-instance notifier under its debug name.
 */
#include "app/src/state/instances/multi_project_selected_instance_provider.h"

namespace torvane::app::state {

torvane::state::NotifierProvider<MultiProjectSelectedInstanceNotifier>
    multiProjectSelectedInstanceProvider("multiProjectSelectedInstanceProvider");

}  // namespace torvane::app::state
