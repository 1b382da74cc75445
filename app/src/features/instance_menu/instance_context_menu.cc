#include "app/src/features/instance_menu/instance_context_menu.h"

namespace torvane::app {

void showInstanceContextMenu(BuildContext, Gtk::Widget&, int, int, const ProjectAwareInstance&) {}

}  // namespace torvane::app
