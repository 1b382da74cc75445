// The left-hand panel of the dashboard: the instances of every selected project in one tree.
#pragma once

#include <gtkmm/box.h>

#include "app/src/features/build_context.h"

namespace torvane::app {

class ResourceTree : public Gtk::Box {
 public:
  explicit ResourceTree(BuildContext context);
};

}  // namespace torvane::app
