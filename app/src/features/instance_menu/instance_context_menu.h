// The pop-up menu of an instance row: client launches, lifecycle operations and the instance tools.
#pragma once

#include <gtkmm/widget.h>

#include "app/src/features/screen_context.h"
#include "app/src/state/instances/project_aware_instance.h"

namespace torvane::app::features::instance_menu {

// Pops the menu (named "instance-context-menu", attached to `anchor`) up at (x, y) of `anchor`'s
// own coordinates and returns at once; the chosen entry is handled when it is activated.
void showInstanceContextMenu(ScreenContext context, Gtk::Widget& anchor, int x, int y,
                             const state::ProjectAwareInstance& instance);

}  // namespace torvane::app::features::instance_menu
