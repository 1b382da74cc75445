#include "app/src/features/workspace/workspace_panel.h"

namespace torvane::app {

WorkspacePanel::WorkspacePanel(state::ProviderContainer&) : Gtk::Box(Gtk::ORIENTATION_VERTICAL) {}

}  // namespace torvane::app
