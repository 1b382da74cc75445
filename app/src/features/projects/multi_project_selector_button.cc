#include "app/src/features/projects/multi_project_selector_button.h"

namespace torvane::app {

MultiProjectSelectorButton::MultiProjectSelectorButton(BuildContext) {}

}  // namespace torvane::app
