// The home screen: the title bar with every global action, and a body chosen by the cloud CLI's
// status.
#pragma once

#include <gtkmm/box.h>

#include "app/src/features/build_context.h"

namespace torvane::app {

class DashboardScreen : public Gtk::Box {
 public:
  explicit DashboardScreen(BuildContext context);
};

}  // namespace torvane::app
