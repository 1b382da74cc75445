#include "app/src/features/resource_tree/resource_tree.h"

namespace torvane::app {

ResourceTree::ResourceTree(BuildContext) : Gtk::Box(Gtk::ORIENTATION_VERTICAL) {}

}  // namespace torvane::app
